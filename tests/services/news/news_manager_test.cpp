// The news manager against a local feed server: the rotation over starts of the game, the
// state file, and every way a download can go wrong.
#include "tests/services/news/news_fixture.h"

namespace {

using Kind = FeedServer::Kind;

const std::string cVIDEO_A = tinyVideo(1);
const std::string cVIDEO_C = tinyVideo(3);

// Three entries, the second this game's own: shown videos rotate A -> C -> the list again.
TEST_F(NewsTest, RotatesOverStartsSkippingTheOwnGameAndFetchesTheListAgainPastTheEnd) {
  FeedServer server;
  server.setBody(cINFO, listText({entry(server, 11, "A"), entry(server, 90, "Own"), entry(server, 33, "C")}));
  server.setBody("/video/A", cVIDEO_A);
  server.setBody("/video/Own", "never fetched");
  server.setBody("/video/C", cVIDEO_C);

  // First start: no files. The list, then the first entry's video.
  clNewsManager* m = start(server.base());
  ASSERT_TRUE(m);
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(m->pPrgCtrl, P::Ready);
  EXPECT_EQ(log->count("NF: DownloadFile.OK"), 2);
  EXPECT_EQ(bytesOf("newsdata.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(asText(bytesOf("video.mp4")), cVIDEO_A);
  ASSERT_TRUE(m->mCanShow());
  EXPECT_EQ(m->pStoreURL, "https://store.example/A");
  EXPECT_EQ(m->mGetGameTitle(), "A");
  m->mShow();
  ASSERT_TRUE(flush(m));
  EXPECT_EQ(bytesOf("newsdata.dat")[10], 1);

  // Second start: the shown video moves on past this game's own entry to C.
  m = start(server.base());
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(m->pPrgCtrl, P::Ready);
  EXPECT_EQ(bytesOf("newsdata.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(asText(bytesOf("video.mp4")), cVIDEO_C);
  ASSERT_TRUE(m->mCanShow());
  EXPECT_EQ(m->pStoreURL, "https://store.example/C");
  EXPECT_EQ(server.hits("/video/Own"), 0);
  EXPECT_EQ(server.hits(cINFO), 1);
  m->mShow();

  // Third start: past the end, the state resets and the list is fetched again, then A.
  m = start(server.base());
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(server.hits(cINFO), 2);
  EXPECT_EQ(server.hits("/video/A"), 2);
  EXPECT_EQ(bytesOf("newsdata.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}));

  // A start without showing it: nothing to fetch, ready at once.
  m = start(server.base());
  frames(2);
  EXPECT_EQ(m->pPrgCtrl, P::Ready);
  EXPECT_EQ(server.hits(cINFO), 2);
  EXPECT_EQ(server.hits("/video/A"), 2);
}

TEST_F(NewsTest, ListStringsAreTrimmed) {
  FeedServer server;
  Entry e = entry(server, 5, "T");
  e.pName = " \t Racing Legends \r\n";
  e.pURL = "\n" + e.pURL + "  ";
  e.pAndroid = "  https://store.example/legends\n";
  server.setBody(cINFO, listText({e}));
  server.setBody("/video/T", cVIDEO_A);
  clNewsManager* m = start(server.base());
  ASSERT_TRUE(settle(m));
  ASSERT_TRUE(m->mCanShow());
  EXPECT_EQ(m->mGetGameTitle(), "Racing Legends");
  EXPECT_EQ(m->pStoreURL, "https://store.example/legends");
  EXPECT_EQ(server.hits("/video/T"), 1);
}

// An index the state file holds that the list does not have is never used: the list again.
TEST_F(NewsTest, IndexOutsideTheListResetsAndFetchesTheList) {
  FeedServer server;
  const std::vector<Entry> list = {entry(server, 1, "A"), entry(server, 2, "B")};
  server.setBody(cINFO, listText(list));
  server.setBody("/video/A", cVIDEO_A);
  for (int32_t bad : {2, 7, -1}) {
    SCOPED_TRACE(bad);
    writeFile("newsinfo.dat", clNewsFile::mEncodeInfo(list));
    for (bool shown : {false, true}) {
      writeState(bad, true, true, shown);
      const int before = server.hits(cINFO);
      clNewsManager* m = start(server.base());
      ASSERT_TRUE(settle(m));
      EXPECT_EQ(server.hits(cINFO), before + 1);
      EXPECT_EQ(bytesOf("newsdata.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
    }
  }
}

TEST_F(NewsTest, EntryWithoutAStoreLinkIsNeverShown) {
  FeedServer server;
  Entry e = entry(server, 1, "A");
  e.pAndroid = "   ";
  server.setBody(cINFO, listText({e}));
  server.setBody("/video/A", cVIDEO_A);
  clNewsManager* m = start(server.base());
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(asText(bytesOf("video.mp4")), cVIDEO_A);
  EXPECT_FALSE(m->mCanShow());
}

TEST_F(NewsTest, StateFileProblemsAreLoggedAndTheGameGoesOn) {
  // A short state file keeps what it held; the manager carries on from it.
  writeFile("newsdata.dat", {1, 0, 0, 0, 0});
  FeedServer server;
  server.setBody(cINFO, listText({entry(server, 1, "A")}));
  server.setBody("/video/A", cVIDEO_A);
  clNewsManager* m = start(server.base());
  EXPECT_EQ(log->count("clNewsfeed::mLoadData -> Exception: "), 1);
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(bytesOf("newsdata.dat").size(), 11u);

  // A state file that cannot be replaced: one line per save, nothing else breaks.
  stop();
  std::filesystem::remove(path("newsdata.dat"));
  std::filesystem::create_directory(path("newsdata.dat"));
  log->clear();
  m = start(server.base());
  EXPECT_EQ(log->count("clNewsfeed::mSaveData -> Exception: "), 1);
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(m->pPrgCtrl, P::Ready);
}

// What a run killed mid-write leaves behind is gone at the next start: the temp files of every
// save and download, and the downloads not yet checked.
TEST_F(NewsTest, LeftoversOfAKilledRunAreRemovedAtStart) {
  const char* leftovers[] = {"newsdata.dat.tmp77",          "newsinfo.dat.tmp77",    "video.mp4.tmp77",
                             "newsinfo.dat.download.tmp77", "newsinfo.dat.download", "video.mp4.download.tmp77",
                             "video.mp4.download"};
  for (const char* name : leftovers) writeFile(name, {1, 2, 3});
  start("");
  for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
}

TEST_F(NewsTest, BadListOnDiskAtStartKeepsTheEntriesBeforeTheFault) {
  FeedServer server;
  std::vector<uint8_t> list = clNewsFile::mEncodeInfo({entry(server, 1, "A"), entry(server, 2, "B")});
  list.insert(list.end(), {9, 9});
  writeFile("newsinfo.dat", list);
  writeState(1, true, true, false);
  FeedServer unused;
  clNewsManager* m = start(unused.base());
  EXPECT_EQ(log->count("clNewsManager::mLoadInfo -> Exception: "), 1);
  EXPECT_EQ(m->pEntryList.size(), 2u);
  std::ofstream(path("video.mp4")) << "v";
  frames(2);
  EXPECT_EQ(m->pPrgCtrl, P::Ready);
  EXPECT_TRUE(m->mCanShow());
  EXPECT_EQ(m->pStoreURL, "https://store.example/B");
  EXPECT_EQ(unused.connections(), 0);
}

// Every misbehaving answer ends in its state with its lines, and the files on disk stay as
// they were: a download replaces a file only when it is whole.
TEST_F(NewsTest, MisbehavingServerLeavesTheOldFilesAndEndsInItsState) {
  const std::string big(8000, 'x');
  struct Case {
    const char* name;
    FeedServer::Route route;
    const char* error;  // part of the "NF: Error: " line; null: the download succeeds
    bool forList, forVideo;
  } cases[] = {
      {"404", {Kind::Body, "gone", 404, ""}, "HTTP status 404", true, true},
      {"500", {Kind::Body, "oops", 500, ""}, "HTTP status 500", true, true},
      {"304 not a body", {Kind::Body, "", 304, ""}, "only a 2xx answer", true, true},
      {"slow drip", {Kind::Drip, "", 200, ""}, "timed out", true, true},
      {"over-size with length", {Kind::Body, big, 200, ""}, "too large", true, true},
      {"over-size without length", {Kind::NoLength, big, 200, ""}, "too large", true, true},
      {"truncated", {Kind::Truncated, big.substr(0, 3000), 200, ""}, "closed before the whole response", true, true},
      {"redirect to ftp", {Kind::Redirect, "", 302, "ftp://127.0.0.1/x"}, "refused scheme", true, true},
      {"redirect to a file", {Kind::Redirect, "", 302, "file:///etc/passwd"}, "refused scheme", true, true},
      {"empty video", {Kind::Body, "", 200, ""}, "empty video", false, true},
      {"a page, not a video", {Kind::Body, "<html>moved</html>", 200, ""},
       "cannot be played: it is not a video that can be decoded", false, true},
      {"a picture, not a video", {Kind::Body, tinyPicture(), 200, ""}, "a picture, not a video", false, true},
  };
  const std::vector<uint8_t> oldVideo = {'o', 'l', 'd'};
  for (const Case& c : cases) {
    for (const bool video : {false, true}) {
      if (!(video ? c.forVideo : c.forList)) continue;
      SCOPED_TRACE(std::string(c.name) + (video ? " (video)" : " (list)"));
      FeedServer server;
      const std::vector<Entry> old = {entry(server, 1, "Old")};
      writeFile("newsinfo.dat", clNewsFile::mEncodeInfo(old));
      writeFile("video.mp4", oldVideo);
      writeState(0, video, false, false);  // the list again, or the first entry's video
      const std::vector<uint8_t> oldState = bytesOf("newsdata.dat");
      server.set(video ? "/video/Old" : cINFO, c.route);
      log->clear();
      clNewsManager* m = start(server.base(), [](clNewsManager& n) {
        n.pTimeout = 0.4f;
        n.pConnectTimeout = 0.4f;
        n.pInfoMaxBytes = 4096;
        n.pVideoMaxBytes = 4096;
      });
      ASSERT_TRUE(settle(m));
      EXPECT_EQ(m->pPrgCtrl, P::Ready);
      EXPECT_EQ(log->count("NF: Error: "), 1);
      EXPECT_EQ(log->count(c.error), 1) << ::testing::PrintToString(log->lines());
      EXPECT_EQ(log->count("NF: DownloadFile.Error"), 1);
      EXPECT_EQ(log->count("NF: DownloadFile.OK"), 0);
      EXPECT_EQ(bytesOf("newsinfo.dat"), clNewsFile::mEncodeInfo(old));
      EXPECT_EQ(bytesOf("video.mp4"), oldVideo);
      EXPECT_EQ(bytesOf("newsdata.dat"), oldState);
      EXPECT_FALSE(m->mCanShow());
      EXPECT_FALSE(std::filesystem::exists(m->mInfoDownloadFile()));
      EXPECT_FALSE(std::filesystem::exists(m->mVideoDownloadFile()));
    }
  }
}

TEST_F(NewsTest, GarbageListIsRefusedAndTheOldListStays) {
  FeedServer server;
  const std::vector<Entry> old = {entry(server, 1, "Old")};
  const std::string garbage[] = {
      "",  // a whole download of an empty list
      "<html>not a list</html>",
      std::string("\x01\x00\x00\x00\xff\xff\xff\xff\x0f", 9),         // a string past the end
      std::string("\x01\x00\x00\x00\x81\x81\x81\x81\x81\x81\x01", 11),  // a length of six groups
  };
  for (const std::string& body : garbage) {
    SCOPED_TRACE(body);
    writeFile("newsinfo.dat", clNewsFile::mEncodeInfo(old));
    writeState(0, false, false, false);
    server.setBody(cINFO, body);
    log->clear();
    clNewsManager* m = start(server.base());
    ASSERT_TRUE(settle(m));
    EXPECT_EQ(m->pPrgCtrl, P::Null);
    EXPECT_EQ(log->count("NF: DownloadFile.OK"), 1);
    EXPECT_EQ(log->count("clNewsManager::mResolver -> Exception: "), 1);
    EXPECT_EQ(bytesOf("newsinfo.dat"), clNewsFile::mEncodeInfo(old));
    EXPECT_EQ(bytesOf("newsdata.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(m->mInfoDownloadFile()));
    frames(30);
    EXPECT_EQ(m->pPrgCtrl, P::Null);
    EXPECT_EQ(server.hits("/video/Old"), 0);
  }
}

TEST_F(NewsTest, NothingListeningOrNoAddressEndsReady) {
  struct Case {
    std::string feed;
    const char* error;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(vrtest::closedPort()), "could not connect"},
      {"", "no address to download"},
      {"ftp://127.0.0.1", "only http and https"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feed);
    log->clear();
    clNewsManager* m = start(c.feed);
    ASSERT_TRUE(settle(m));
    EXPECT_EQ(m->pPrgCtrl, P::Ready);
    EXPECT_EQ(log->count(c.error), 1) << ::testing::PrintToString(log->lines());
    EXPECT_EQ(log->count("NF: DownloadFile.Error"), 1);
    EXPECT_EQ(bytesOf("newsdata.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
}

// Stored addresses reach the network only as http(s), and only as https when that is asked.
TEST_F(NewsTest, VideoAddressesOutsideHttpAreNotFetched) {
  FeedServer server;
  Entry e = entry(server, 1, "A");
  e.pURL = "file:///etc/passwd";
  server.setBody(cINFO, listText({e}));
  clNewsManager* m = start(server.base());
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(log->count("only http and https addresses are fetched"), 1);
  EXPECT_FALSE(std::filesystem::exists(path("video.mp4")));
  EXPECT_FALSE(m->mCanShow());
}

TEST_F(NewsTest, HttpsRequiredRefusesPlainHttpWithoutSendingAnything) {
  FeedServer server;
  server.setBody(cINFO, listText({entry(server, 1, "A")}));
  clNewsManager* m = start(server.base());
  applySettings({"newsFeedUrl=" + server.base(), "newsFeedRequireHttps=true"});
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(log->count("only https addresses are fetched"), 1);
  EXPECT_EQ(server.connections(), 0);
}

// A downloaded file that cannot be written ends the attempt as a failure, not in Idle.
TEST_F(NewsTest, WriteFailureReportsTheDownloadFailed) {
  FeedServer server;
  server.setBody(cINFO, listText({entry(server, 1, "A")}));
  server.setBody("/video/A", cVIDEO_A);
  std::filesystem::create_directory(path("video.mp4"));  // a folder in the way of the rename
  clNewsManager* m = start(server.base());
  ASSERT_TRUE(settle(m));
  EXPECT_EQ(m->pPrgCtrl, P::Ready);
  EXPECT_EQ(log->count("NF: Error: could not write "), 1);
  EXPECT_EQ(log->count("NF: DownloadFile.Error"), 1);
  EXPECT_EQ(bytesOf("newsdata.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_FALSE(m->mCanShow());
}

// A large video over a slow link: the frames go on while it downloads and is written.
TEST_F(NewsTest, NoFrameWaitsForALargeDownload) {
  FeedServer server;
  server.setBody(cINFO, listText({entry(server, 1, "A")}));
  // A real video followed by padding that the decoder skips.
  const std::string big = cVIDEO_A + std::string(24u << 20, '\0');
  server.setBody("/video/A", big);
  clNewsManager* m = start(server.base());
  int idleFrames = 0;
  ASSERT_TRUE(runUntil(
      [&] {
        idleFrames += m->pPrgCtrl == P::Idle;
        return m->pPrgCtrl == P::Ready;
      },
      30));
  EXPECT_EQ(std::filesystem::file_size(path("video.mp4")), big.size());
  EXPECT_GT(idleFrames, 2);
  // Reported, not timed: the figure goes to the test's output.
  std::printf("[ news ] 24 MiB video: %d frames while downloading and writing\n", idleFrames);
  EXPECT_LT(slowestStepMs, 250.0);
}

}  // namespace
