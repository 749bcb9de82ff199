# The two commands: `make run` starts the game, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: setup build build-game run test bench asan-test install deb package-test clean

setup:
	@bash tools/setup.sh

$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

# Everything: the game, its tools and the test suite.
build: setup $(BUILD)/CMakeCache.txt
	@bash tools/quiet_build.sh $(BUILD) $(JOBS)

# Only what the game needs to run: the executable, its content folder and the stage videos.
build-game: setup $(BUILD)/CMakeCache.txt
	@bash tools/quiet_build.sh $(BUILD) $(JOBS) velocrun content_tree stages

run: build-game
	@./$(BUILD)/velocrun $(ARGS)

test: build
	@bash tools/run_tests.sh $(BUILD)

# The suite once more under address and undefined-behaviour sanitizers. Line tables (-g1) and
# -O1 keep the reports' file:line while compiling in about half the time of the full build.
# The stage videos are the plain build's (rendering them with a sanitized builder is slow).
ASAN_STAGES = -DVR_STAGE_DIR=$(CURDIR)/$(BUILD)/content/Stages
asan-test:
	@$(MAKE) --no-print-directory build-game
	@[ ! -f build-asan/CMakeCache.txt ] || cmake -S . -B build-asan $(ASAN_STAGES) >/dev/null
	@$(MAKE) --no-print-directory test BUILD=build-asan CMAKE_FLAGS="-DVR_SANITIZE=ON -DVR_BUILD_BENCH=OFF $(ASAN_STAGES) '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG' '-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG'"

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

# Installs the game under $(PREFIX) (bin/, share/velocrun/, the desktop entry, icons, man page);
# DESTDIR=... stages it elsewhere.
install: build-game
	@bash tools/quiet_build.sh $(BUILD) $(JOBS) man_page
	@cmake --install $(BUILD) --prefix $(PREFIX) | grep -v "^-- Up-to-date" || true

# The Debian package, written to $(BUILD)/velocrun_<version>_<arch>.deb.
deb: build-game
	@bash tools/quiet_build.sh $(BUILD) $(JOBS) man_page
	@cd $(BUILD) && cpack -G DEB > cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@grep -o "package: .* generated" $(BUILD)/cpack.log | sed 's/^package: /deb: /; s/ generated$$//'

# The install tree and the package checked, and the package installed, started and removed
# in a fresh Debian 12 root of its own (the tests named package.* of the suite).
package-test: build-game
	@bash tools/quiet_build.sh $(BUILD) $(JOBS) man_page
	@ctest --test-dir $(BUILD) -R '^package\.' --output-on-failure

# Contact sheets and short clips of every stage video, written to $(BUILD)/review/.
.PHONY: stages-review
stages-review: build-game
	@cmake --build $(BUILD) --target stages-review

clean:
	rm -rf build build-asan
