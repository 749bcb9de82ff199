# The two commands: `make run` starts the game, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup build run test bench asan-test clean

setup:
	@bash tools/setup.sh

$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: setup $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/velocrun $(ARGS)

test: build
	@bash tools/run_tests.sh $(BUILD)

# The suite once more under address and undefined-behaviour sanitizers. Line tables (-g1) and
# -O1 keep the reports' file:line while compiling in about half the time of the full build.
asan-test:
	@$(MAKE) --no-print-directory test BUILD=build-asan CMAKE_FLAGS="-DVR_SANITIZE=ON -DVR_BUILD_BENCH=OFF '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG' '-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG'"

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

# Contact sheets and short clips of every stage video, written to $(BUILD)/review/.
.PHONY: stages-review
stages-review: build
	@cmake --build $(BUILD) --target stages-review

clean:
	rm -rf build build-asan
