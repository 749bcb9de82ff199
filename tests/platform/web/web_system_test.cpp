// The engine's web system: requests advance only as frames run, need no polling from their
// owner and end with the engine; the status probe answers from checks run that way.
#include "platform/web/web_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/loop/engine.h"
#include "platform/web/status_probe.h"
#include "tests/support/local_http_server.h"

namespace vr {
namespace {

using namespace std::chrono_literals;

// Runs frames until `done` holds, at most for `limit` of real time.
template <class Done>
bool framesUntil(Engine& engine, Done done, std::chrono::milliseconds limit = 10s) {
  // The condition is tested before the deadline and before each frame: a condition that already
  // holds runs no frame, and one met by the last frame still counts even if the limit has passed
  // meanwhile.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine.step();
    // The pause lets the server threads work between frames and keeps the loop from spinning at
    // full load while it waits.
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(WebSystem, RequestsAdvanceWithTheFramesAndEndWithTheEngine) {
  vrtest::LocalHttpServer server;
  auto engine = std::make_unique<Engine>();
  // webGet() is given no engine, so the system that current() names has to be this engine's own.
  ASSERT_EQ(WebSystem::current(), engine->system<WebSystem>());
  WebRequest r = webGet(server.url("/ok"));
  // Ample time for a local answer: a request served by a background thread would be done by now,
  // so a request still open shows that only step() moves it.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(r.done()) << "nothing moves between frames";
  ASSERT_TRUE(framesUntil(*engine, [&] { return r.done(); }));
  EXPECT_TRUE(r.succeeded()) << r.errorText();
  EXPECT_EQ(r.bodyText(), "hello web");

  // The handler never replies, which keeps the request open, and it watches `stop` so that the
  // server can still shut down.
  vrtest::ScriptedServer silent([](int, const std::string&, const std::atomic<bool>& stop) {
    while (!stop) std::this_thread::sleep_for(10ms);
  });
  WebRequest hanging = webGet(silent.url("/"));
  engine->step();
  EXPECT_EQ(engine->system<WebSystem>()->running(), 1);
  // The handle outlives the engine and must still answer: the open request ends as Cancelled, with
  // no further frame to report it.
  engine.reset();
  EXPECT_TRUE(hanging.done());
  EXPECT_EQ(hanging.error(), WebError::Cancelled);
  EXPECT_EQ(WebSystem::current(), nullptr);

  // With no current system the request comes back already finished, with Other and a text, so a
  // caller waiting for done() doesn't hang.
  WebRequest orphan = webGet(server.url("/ok"));
  EXPECT_TRUE(orphan.done()) << "without an engine nothing is sent";
  EXPECT_EQ(orphan.error(), WebError::Other);
  EXPECT_NE(orphan.errorText().find("no web system"), std::string::npos) << orphan.errorText();
}

TEST(StatusProbe, AnswersTheFinalStatusOfTheLastFinishedCheck) {
  vrtest::LocalHttpServer server;
  Engine engine;
  struct Case {
    std::string url;
    int status;
  };
  // Redirects are followed, so /to-ok gives the 200 of its target. A check that ends without an
  // acceptable final answer gives -1: a redirect to a file, a body over the cap, a port nobody
  // listens on.
  const Case cases[] = {
      {server.url("/ok"), 200},
      {server.url("/to-ok"), 200},
      {server.url("/status/404"), 404},
      {server.url("/to-file"), -1},
      {server.url("/bytes/9000000"), -1},  // over the size cap, though never kept
      {"http://127.0.0.1:" + std::to_string(vrtest::closedPort()) + "/", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    StatusProbe probe;
    probe.configure(c.url, 5s);
    EXPECT_EQ(probe.ask(), -1) << "no answer before a check finished";
    EXPECT_TRUE(probe.pending());
    ASSERT_TRUE(framesUntil(engine, [&] { return !probe.pending(); }));
    // ask() does two things: it returns the stored answer and starts the next check. No frame runs
    // before the following lines, so lastStatus() still holds the same answer while the new check
    // is pending.
    EXPECT_EQ(probe.ask(), c.status);
    EXPECT_EQ(probe.lastStatus(), c.status);
    EXPECT_TRUE(probe.pending()) << "asking again started the next check";
  }

  StatusProbe bad;
  bad.configure("ftp://127.0.0.1/", 5s);
  EXPECT_EQ(bad.ask(), -1);
  EXPECT_FALSE(bad.pending()) << "a refused address answers at once";
  StatusProbe off;
  EXPECT_EQ(off.ask(), -1);
  EXPECT_FALSE(off.pending()) << "no address, no check";
}

TEST(StatusProbe, ConfigureForgetsTheAnswerAndCancelsTheRunningCheck) {
  vrtest::LocalHttpServer server;
  Engine engine;
  StatusProbe probe;
  probe.configure(server.url("/ok"), 5s);
  probe.ask();
  ASSERT_TRUE(framesUntil(engine, [&] { return !probe.pending(); }));
  // This call also leaves a second check of the old address running, which is the one configure()
  // has to cancel.
  EXPECT_EQ(probe.ask(), 200);
  ASSERT_TRUE(probe.pending());
  probe.configure(server.url("/status/503"), 5s);
  EXPECT_FALSE(probe.pending());
  EXPECT_EQ(probe.lastStatus(), -1);
  engine.step();
  EXPECT_EQ(engine.system<WebSystem>()->running(), 0) << "the old check was dropped";
  // The new address needs its own ask(), since configure() starts nothing by itself. A 503 here
  // also shows that no result of the old address came through.
  probe.ask();
  ASSERT_TRUE(framesUntil(engine, [&] { return !probe.pending(); }));
  EXPECT_EQ(probe.ask(), 503);
}

}  // namespace
}  // namespace vr
