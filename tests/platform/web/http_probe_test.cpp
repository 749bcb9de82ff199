/*
 * Checks a blocking call that boils an address and a timeout down to one number, the final HTTP
 * status or -1, against local servers with known replies and one that stays silent.
 */
#include "platform/web/http_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/local_http_server.h"

namespace vr {
namespace {

using namespace std::chrono_literals;

TEST(HttpStatusBlocking, ReportsFinalStatusOrMinusOne) {
  vrtest::LocalHttpServer server;
  struct Case {
    std::string url;
    int status;
  };
  // 404 and 500 are real answers and come back unchanged; -1 means no final HTTP answer, as with
  // /loop.
  const Case cases[] = {
      {server.url("/ok"), 200},
      {server.url("/to-ok"), 200},
      {server.url("/status/404"), 404},
      {server.url("/status/500"), 500},
      {server.url("/to-file"), -1},
      {server.url("/loop"), -1},
      {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/", -1},
      {"not a web address", -1},
      {"http://127.0.0.1:" + std::to_string(vrtest::closedPort()) + "/", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(httpStatusBlocking(c.url, 5s), c.status);
  }
}

TEST(HttpStatusBlocking, GivesUpAtItsTimeout) {
  vrtest::ScriptedServer silent([](int, const std::string&, const std::atomic<bool>& stop) {
    while (!stop) std::this_thread::sleep_for(10ms);  // accepts, never answers
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(httpStatusBlocking(silent.url("/"), 300ms), -1);
  // Ten times the timeout leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

}  // namespace
}  // namespace vr
