/*
 * Checks how web requests end, mostly against small servers on this machine that answer well,
 * badly, slowly or not at all. A test gets a handle from get(), then calls poll() in a loop as a
 * game's frames would, since transfers move forward inside poll(), and reads the outcome from the
 * handle. Client and handle share the state of a transfer, so tests also drop either side first
 * and look at what the other still reports. Addresses that are refused up front end inside get()
 * and need no poll.
 */
#include "platform/web/web_client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/local_http_server.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Polls like a frame loop (a short sleep between frames) until the request ends.
struct FrameRun {
  // Covers the poll() call alone, not the sleep between frames, so a long value means that poll()
  // itself held up the frame.
  Clock::duration longestPoll{};
  int polls = 0;
};
// Reaching the limit is not reported here: the loop just stops with the request still open. That
// is why callers check done() before they look at the outcome.
FrameRun runFrames(WebClient& client, const WebRequest& request, Clock::duration limit = 10s) {
  FrameRun run;
  const auto until = Clock::now() + limit;
  while (!request.done() && Clock::now() < until) {
    const auto t0 = Clock::now();
    client.poll();
    run.longestPoll = std::max(run.longestPoll, Clock::now() - t0);
    ++run.polls;
    std::this_thread::sleep_for(2ms);
  }
  return run;
}

// A 200 header that promises a long body, then one byte every 20 ms until the peer leaves.
void drip(int fd, const std::string&, const std::atomic<bool>& stop) {
  // At 20 ms a byte the promised 100000 bytes would take over half an hour, so a client has to
  // give up by itself. The loop below ends when a send fails, which is how the handler notices
  // that the peer has left, or when the server sets stop.
  if (!vrtest::ScriptedServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
  while (!stop && vrtest::ScriptedServer::send(fd, "x")) std::this_thread::sleep_for(20ms);
}

// One request and its expected end. The cap goes into maxBodyBytes, and the status is checked for
// failures too, because a request can fail after its response header has arrived.
struct OutcomeCase {
  const char* name;
  std::string path;
  std::size_t cap;
  WebError error;
  int status;
  std::size_t bodySize;  // checked on success
  const char* textHas;   // checked on failure
};

// Keeps CTest's test names short: gtest prints the case name instead of its bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class WebOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Runs one case from get() to its end with at most three redirects. A refused redirect keeps the
// status 302 of the answer that asked for it, and a body over the cap keeps its 200.
TEST_P(WebOutcomeTest, EndsWithExpectedOutcome) {
  const OutcomeCase& c = GetParam();
  vrtest::LocalHttpServer server;
  WebClient client;
  WebOptions options;
  options.maxBodyBytes = c.cap;
  options.maxRedirects = 3;
  WebRequest r = client.get(server.url(c.path), options);
  EXPECT_FALSE(r.done()) << "a valid address runs across frames";
  runFrames(client, r);
  ASSERT_TRUE(r.done());
  EXPECT_EQ(r.error(), c.error) << r.errorText();
  EXPECT_EQ(r.httpStatus(), c.status);
  // A finished request must also leave the client's count of running transfers, even while its
  // handle r is still held.
  EXPECT_EQ(client.running(), 0);
  if (c.error == WebError::None) {
    EXPECT_TRUE(r.succeeded());
    EXPECT_TRUE(r.errorText().empty());
    EXPECT_EQ(r.body().size(), c.bodySize);
  } else {
    EXPECT_FALSE(r.succeeded());
    EXPECT_NE(r.errorText().find(c.textHas), std::string::npos) << r.errorText();
    EXPECT_NE(r.errorText().find(r.url()), std::string::npos) << "the reason names the address";
    // A failed request may keep the part of the body that came in before the failure, but never
    // more than the cap.
    EXPECT_LE(r.body().size(), c.cap);
    EXPECT_EQ(r.bodyText().find("root:"), std::string::npos) << "no local file may leak into the body";
  }
}

// The cap is inclusive: 4096 bytes succeed and 4097 fail. The chunked cases repeat this without an
// announced length, so there the client has to count bytes as they arrive. The endless case would
// send 200 MB and must be cut off at the cap.
constexpr std::size_t kCap = 4096;
// The lambda at the end turns the case name into part of the test name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Responses, WebOutcomeTest,
    ::testing::Values(
        OutcomeCase{"Ok", "/ok", kCap, WebError::None, 200, 9, ""},
        OutcomeCase{"NotFound", "/status/404", kCap, WebError::HttpStatus, 404, 0, "HTTP status 404"},
        OutcomeCase{"ServerError", "/status/500", kCap, WebError::HttpStatus, 500, 0, "HTTP status 500"},
        OutcomeCase{"LengthAtCap", "/bytes/4096", kCap, WebError::None, 200, kCap, ""},
        OutcomeCase{"LengthOverCap", "/bytes/4097", kCap, WebError::TooLarge, 200, 0, "too large"},
        OutcomeCase{"ChunkedAtCap", "/chunked/4096", kCap, WebError::None, 200, kCap, ""},
        OutcomeCase{"ChunkedOverCap", "/chunked/4097", kCap, WebError::TooLarge, 200, 0, "too large"},
        OutcomeCase{"ChunkedEndless", "/chunked/200000000", kCap, WebError::TooLarge, 200, 0, "too large"},
        OutcomeCase{"RedirectFollowed", "/to-ok", kCap, WebError::None, 200, 9, ""},
        OutcomeCase{"RedirectToFtp", "/to-ftp", kCap, WebError::RefusedScheme, 302, 0, "refused scheme"},
        OutcomeCase{"RedirectToFile", "/to-file", kCap, WebError::RefusedScheme, 302, 0, "refused scheme"},
        OutcomeCase{"RedirectLoop", "/loop", kCap, WebError::TooManyRedirects, 302, 0, "too many redirects"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(WebClient, RefusesNonWebAddressesBeforeSendingAnything) {
  // A real listening port, so that an address that slips through would show up as a counted
  // connection.
  vrtest::ScriptedServer server([](int, const std::string&, const std::atomic<bool>&) {});
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::string url;
    WebError error;
  };
  // The capitals in FILE check that the scheme is matched without regard to case. An address with
  // no scheme is malformed rather than refused. So are a space and a line break in the path; sent
  // as it stands, the line break would begin a header line of its own.
  const Case cases[] = {
      {"ftp://" + hostPort + "/x", WebError::RefusedScheme},
      {"FILE:///etc/passwd", WebError::RefusedScheme},
      {"gopher://" + hostPort + "/", WebError::RefusedScheme},
      {"dict://" + hostPort + "/", WebError::RefusedScheme},
      {hostPort + "/ok", WebError::BadUrl},
      {"", WebError::BadUrl},
      {"http://" + hostPort + "/a b", WebError::BadUrl},
      {"http://" + hostPort + "/\r\nX-Injected: 1", WebError::BadUrl},
  };
  WebClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    WebRequest r = client.get(c.url);
    EXPECT_TRUE(r.done()) << "refused up front, without a frame";
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.error(), c.error) << r.errorText();
    EXPECT_FALSE(r.errorText().empty());
    EXPECT_EQ(client.running(), 0);
  }
  // Some 40 ms of frames give a wrongly started transfer time to reach the server before the count
  // is read.
  for (int i = 0; i < 20; ++i) {
    client.poll();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(server.connections(), 0);
}

// Answers that are not HTTP are said to be so, not mistaken for a refused scheme or a lack of
// memory.
TEST(WebClient, AnswersThatAreNotHttpSaySo) {
  struct Case {
    const char* name;
    std::string answer;
    const char* textHas;
  } cases[] = {
      {"garbage status line", "SPAM 42 what\r\n\r\nbody", "not valid HTTP"},
      {"huge header", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(400000, 'a') + "\r\n\r\nbody", "headers are too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vrtest::ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>&) {
      vrtest::ScriptedServer::send(fd, c.answer);
    });
    WebClient client;
    WebRequest r = client.get(server.url("/x"), WebOptions{});
    runFrames(client, r);
    ASSERT_TRUE(r.done());
    EXPECT_EQ(r.error(), WebError::BadResponse) << r.errorText();
    EXPECT_NE(r.errorText().find(c.textHas), std::string::npos) << r.errorText();
    EXPECT_EQ(r.errorText().find("refused scheme"), std::string::npos) << r.errorText();
    EXPECT_EQ(r.errorText().find("memory"), std::string::npos) << r.errorText();
  }
}

// Takes a port on which nothing listens. No response ever arrives, so the status stays 0.
TEST(WebClient, RefusedPortFailsAsConnectionError) {
  WebClient client;
  WebRequest r = client.get("http://127.0.0.1:" + std::to_string(vrtest::closedPort()) + "/ok");
  runFrames(client, r);
  ASSERT_TRUE(r.done());
  EXPECT_EQ(r.error(), WebError::ConnectFailed) << r.errorText();
  EXPECT_NE(r.errorText().find("could not connect"), std::string::npos) << r.errorText();
  EXPECT_EQ(r.httpStatus(), 0);
}

TEST(WebClient, SlowDripTimesOutWhilePollNeverBlocks) {
  vrtest::ScriptedServer server(drip);
  WebClient client;
  WebOptions options;
  // About 30 bytes arrive within 600 ms. The lower bound below allows 50 ms of slack, and the
  // upper one is wide so that a busy machine does not fail the test.
  options.totalTimeout = 600ms;
  const auto start = Clock::now();
  WebRequest r = client.get(server.url("/drip"), options);
  const FrameRun run = runFrames(client, r);
  const auto elapsed = Clock::now() - start;
  ASSERT_TRUE(r.done());
  EXPECT_EQ(r.error(), WebError::Timeout) << r.errorText();
  EXPECT_NE(r.errorText().find("timed out"), std::string::npos) << r.errorText();
  EXPECT_FALSE(r.body().empty()) << "bytes were flowing, so only the total timeout can stop it";
  EXPECT_GE(elapsed, 550ms);
  EXPECT_LT(elapsed, 5s);
  EXPECT_GT(run.polls, 20) << "the request ran across many frames";
  EXPECT_LT(run.longestPoll, 50ms) << "poll() waited on the network";
}

// A body that arrives faster than the frames take it: each poll takes its share and the body
// ends whole, in order, with and without an announced length.
TEST(WebClient, FastLargeBodyIsSpreadOverPollsAndArrivesWhole) {
  // The letters repeat every 26 bytes, and the second term shifts them by one more every 4096
  // bytes, so that lost or swapped blocks change the text. Byte 0 is 'a', byte 1 is 'h', and byte
  // 4096 is (28672 + 1) % 26 = 21, a 'v'.
  const std::string body = [] {
    std::string b(6u << 20, '\0');
    for (size_t i = 0; i < b.size(); ++i) b[i] = char('a' + (i * 7 + i / 4096) % 26);
    return b;
  }();
  for (bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "with a length" : "closed by the server");
    vrtest::ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>&) {
      std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
      // Without a length the body ends where the server closes the connection, so the client must
      // take that close as success here.
      if (announced) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
      vrtest::ScriptedServer::send(fd, head + "\r\n" + body);
    });
    WebClient client;
    WebOptions options;
    options.maxBodyBytes = 16u << 20;
    WebRequest r = client.get(server.url("/big"), options);
    const FrameRun run = runFrames(client, r);
    ASSERT_TRUE(r.done());
    ASSERT_TRUE(r.succeeded()) << r.errorText();
    // Compared inside EXPECT_TRUE so that a failure prints the size and not 6 MiB of text.
    EXPECT_TRUE(r.bodyText() == body) << "size " << r.body().size();
    // 6 MiB over 12 polls is 512 KiB each; fewer polls would mean a larger share in at least one
    // of them.
    EXPECT_GE(run.polls, 12) << "more than 512 KiB came in one frame";
  }
}

// Ten of the promised 100 bytes arrive before the close. The status stays 200, so the status alone
// does not tell that a body is whole.
TEST(WebClient, BodyShorterThanAnnouncedIsAFailure) {
  vrtest::ScriptedServer server([](int fd, const std::string&, const std::atomic<bool>&) {
    vrtest::ScriptedServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
  });
  WebClient client;
  WebRequest r = client.get(server.url("/short"));
  runFrames(client, r);
  ASSERT_TRUE(r.done());
  EXPECT_FALSE(r.succeeded());
  EXPECT_EQ(r.error(), WebError::Incomplete) << r.errorText();
  EXPECT_EQ(r.httpStatus(), 200);
}

TEST(WebClient, HandlesOutliveTheirTransfers) {
  // Declared before the server, and so destroyed after it, because handlers still running at the
  // end refer to it.
  std::atomic<int> peersLeft{0};  // drips that ended because the client went away
  vrtest::ScriptedServer server([&](int fd, const std::string& path, const std::atomic<bool>& stop) {
    drip(fd, path, stop);
    if (!stop) ++peersLeft;
  });
  WebClient client;
  // Polls for about five seconds at most and returns whether the condition holds in the end.
  auto framesUntil = [&](auto condition) {
    for (int i = 0; i < 1000 && !condition(); ++i) {
      client.poll();
      std::this_thread::sleep_for(5ms);
    }
    return condition();
  };

  // Cancelled through the handle: ends at the next poll, and the transfer stops.
  WebRequest cancelled = client.get(server.url("/a"));
  // Waits for a first byte, so that the transfer is really under way on the server when it is
  // cancelled.
  ASSERT_TRUE(framesUntil([&] { return !cancelled.body().empty(); }));
  cancelled.cancel();
  client.poll();
  EXPECT_TRUE(cancelled.done());
  EXPECT_EQ(cancelled.error(), WebError::Cancelled);
  EXPECT_TRUE(framesUntil([&] { return peersLeft == 1; }));

  // Every handle dropped: the client stops the transfer on its own.
  {
    WebRequest dropped = client.get(server.url("/b"));
    ASSERT_TRUE(framesUntil([&] { return !dropped.body().empty(); }));
  }
  EXPECT_EQ(client.poll(), 0);
  EXPECT_TRUE(framesUntil([&] { return peersLeft == 2; }));

  // The client goes first: the handle stays readable and reads as cancelled.
  WebRequest orphan;
  {
    WebClient shortLived;
    orphan = shortLived.get(server.url("/c"));
    shortLived.poll();
  }
  EXPECT_TRUE(orphan.done());
  EXPECT_EQ(orphan.error(), WebError::Cancelled);
  EXPECT_NE(orphan.errorText().find("closed"), std::string::npos) << orphan.errorText();
}

// HTTPS must verify the certificate: a local server with a self-signed certificate is refused.
TEST(WebClient, HttpsRefusesAnUnverifiedCertificate) {
  if (::access("/usr/bin/openssl", X_OK) != 0) GTEST_SKIP() << "openssl command not installed";
  const vrtest::TempDir dir("vr_tls_");
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  const std::string make = "/usr/bin/openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);

  const int port = vrtest::closedPort();
  const std::string accept = "127.0.0.1:" + std::to_string(port);
  const char* argv[] = {"openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert", cert.c_str(),
                        "-key", key.c_str(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, "/usr/bin/openssl", nullptr, nullptr, const_cast<char**>(argv), environ), 0);

  WebClient client;
  WebRequest r;
  // posix_spawn returns before the server listens, so early attempts may fail to connect. Any
  // other outcome ends the loop, even a success, which the checks below then reject.
  for (int attempt = 0; attempt < 50; ++attempt) {  // until the server listens
    r = client.get("https://" + accept + "/");
    runFrames(client, r);
    if (r.error() != WebError::ConnectFailed) break;
    std::this_thread::sleep_for(50ms);
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);

  EXPECT_EQ(r.error(), WebError::TlsFailed) << r.errorText();
  EXPECT_FALSE(r.succeeded());
}

}  // namespace
}  // namespace vr
