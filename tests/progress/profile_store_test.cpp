// The profile store and profiles.dat: the byte layout, loading whole and partial files,
// keeping an unreadable file aside, failed saves, and the accessors whose rules are easy to get wrong.
#include <sys/stat.h>

#include <functional>

#include "platform/base/byte_io.h"
#include "profile_fixture.h"
#include "progress/profile_file.h"
#include "core/game_data.h"

namespace {

// The bytes of a new profile, written out field by field as documented.
std::vector<uint8_t> newProfileBytes(int64_t ticks) {
  std::vector<uint8_t> b = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  b.insert(b.end(), 20, 0);  // previous, current, best, level, boss level
  b.insert(b.end(), 8, 0);   // money
  b.insert(b.end(), 4, 0);   // index
  b.push_back(1);            // product 0
  b.insert(b.end(), 24, 0);  // products 1 to 24
  b.push_back(0);            // no ads
  b.push_back(1);            // rating enabled
  b.push_back(0);            // review
  b.insert(b.end(), 4, 0);   // count
  b.insert(b.end(), 20, 0);  // idle levels
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(uint64_t(ticks) >> (8 * i)));
  return b;
}

// A full profile whose every field differs from the defaults.
clProfileManagerDefs::clData sampleRecord() {
  clProfileManagerDefs::clData d;
  d.pTutorial = false;
  d.pPrefs = {3, false};
  d.pScore.pPrevious = 11;
  d.pScore.pCurrent = 12;
  d.pScore.pBest = 13;
  d.pScore.pLevel = 14;
  d.pScore.pBossLevel = 15;
  d.pShop.pTokens = 5'000'000'000;
  d.pShop.pIndex = 4;
  d.pShop.pProduct.fill(false);
  d.pShop.pProduct[2] = d.pShop.pProduct[24] = true;
  d.pStore.pNoAds = true;
  d.pRate = {false, true, true, 9};
  d.pIdleData = {21, 22, 23, 24, 25, 638000000000000000};
  return d;
}

TEST_F(ProfileTest, FirstStartWritesTheDefaultFile) {
  ASSERT_NE(createStore(), nullptr);
  EXPECT_FALSE(store->dataExists());
  EXPECT_EQ(fileBytes(path()), newProfileBytes(cNOW));
  EXPECT_TRUE(store->mGetTutorial());
  EXPECT_EQ(store->mGetLevel(), 0);
  EXPECT_EQ(clProfileFile::mEncode(clProfileManagerDefs::clData()).size(), clProfileFile::cFILE_SIZE);
}

TEST_F(ProfileTest, SavedRecordLoadsBackWhole) {
  writeFile(path(), clProfileFile::mEncode(sampleRecord()));
  ASSERT_NE(createStore(), nullptr);
  EXPECT_TRUE(store->dataExists());
  EXPECT_EQ(clProfileFile::mEncode(store->data()), clProfileFile::mEncode(sampleRecord()));
  // Not stored: these keep their defaults after a load.
  EXPECT_TRUE(store->data().pRate.pActive);
  EXPECT_FALSE(store->data().pScore.pNewBest);
  EXPECT_EQ(store->mGetIdleData().lastSession, 638000000000000000);
}

TEST_F(ProfileTest, TheSavedLanguageIsTheInterfacesAtTheNextStart) {
  struct Case {
    int32_t saved;
    int32_t shown;
  } cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    clGameData::pLocalization.pLanguageIdx = 0;
    clProfileManagerDefs::clData d;
    d.pPrefs.pLanguage = c.saved;
    if (store) engine->world().destroyImmediate(&store->node());
    writeFile(path(), clProfileFile::mEncode(d));
    ASSERT_NE(createStore(), nullptr);
    EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, c.shown);
  }
  clGameData::pLocalization.pLanguageIdx = 0;
}

// Bytes that decode but hold what no game can write: the record is refused whole (nothing of it
// is taken up, so the next save writes the defaults, never the damage) and the file kept aside.
TEST_F(ProfileTest, ImpossibleValuesAreRefusedWholeAndKeptAside) {
  const std::vector<uint8_t> good = clProfileFile::mEncode(sampleRecord());
  auto with = [&](size_t at, std::vector<uint8_t> v) {
    std::vector<uint8_t> b = good;
    std::copy(v.begin(), v.end(), b.begin() + long(at));
    return b;
  };
  auto i32 = [](int32_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; };
  auto i64 = [](int64_t v) {
    std::vector<uint8_t> b;
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    return b;
  };
  std::vector<uint8_t> random(102);
  uint32_t x = 2463534242u;
  for (uint8_t& b : random) b = uint8_t((x ^= x << 13, x ^= x >> 17, x ^= x << 5));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* field;  // named in the log line
  };
  const Case cases[] = {
      {"102 zero bytes", std::vector<uint8_t>(102, 0), "pVersion"},
      {"version 2", with(0, i32(2)), "pVersion"},
      {"102 random bytes", random, "p"},
      {"negative level", with(22, i32(-764'000'000)), "pScore.pLevel"},
      {"level past the last", with(22, i32(clProfileManagerDefs::cMAX_PLAYER_LEVEL + 1)), "pScore.pLevel"},
      {"negative money", with(30, i64(-1)), "pShop.pTokens"},
      {"absurd money", with(30, i64(clProfileManagerDefs::cMAX_TOKENS + 1)), "pShop.pTokens"},
      {"tutorial flag 2", with(4, {2}), "pTutorial"},
      {"product flag 0xFF", with(42 + 5, {0xFF}), "pShop.pProduct[5]"},
      {"no-ads flag 7, file cut after it", std::vector<uint8_t>(good.begin(), good.begin() + 68), ""},
      {"product index 25", with(38, i32(25)), "pShop.pIndex"},
      {"negative rating count", with(70, i32(-3)), "pRate.pCount"},
      {"upgrade level 101", with(78, i32(101)), "pIdleData.speedLevel"},
      {"negative upgrade level", with(74, i32(-1)), "pIdleData.strengthLevel"},
      {"negative unlock target", with(90, i32(-1)), "pIdleData.targetLevel"},
  };
  const std::vector<uint8_t> defaults = newProfileBytes(cNOW);
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    if (c.field[0] == 0) {
      c.bytes[67] = 7;
      c.field = "pStore.pNoAds";
    }
    std::filesystem::remove(path() + ".bad");
    writeFile(path(), c.bytes);
    vr::LogCapture log;
    ASSERT_NE(restart(), nullptr);
    EXPECT_FALSE(store->mLoadData());
    ASSERT_GE(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(std::string("clProfiles::mLoadData -> Exception: ") + c.field), std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(clProfileFile::mEncode(store->data()), defaults);
    EXPECT_EQ(fileBytes(path() + ".bad"), c.bytes);
    ASSERT_TRUE(store->mSaveData());
    EXPECT_EQ(fileBytes(path()), defaults);
  }
}

// Files that stop a load part-way: the fields read keep the file's values, the rest keep the
// defaults, one line is logged and the file is kept aside untouched before the next save.
TEST_F(ProfileTest, PartialFilesLoadTheirLeadingFieldsAndAreKeptAside) {
  const std::vector<uint8_t> full = clProfileFile::mEncode(sampleRecord());
  auto withTicks = [&](int64_t t) {
    std::vector<uint8_t> b = full;
    for (int i = 0; i < 8; ++i) b[94 + i] = uint8_t(uint64_t(t) >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool moneyFromFile;  // the file reached the money field
    bool idleFromFile;   // the five idle levels came from the file
  };
  const Case cases[] = {
      {"earlier layout, cut after byte 74", std::vector<uint8_t>(full.begin(), full.begin() + 74), true, false},
      {"cut inside the money", std::vector<uint8_t>(full.begin(), full.begin() + 33), false, false},
      {"empty file", {}, false, false},
      {"session time past year 9999", withTicks(vr::Clock::kMaxTicks + 1), true, true},
      {"negative session time", withTicks(-1), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path() + ".bad");
    writeFile(path(), c.bytes);
    vr::LogCapture log;
    ASSERT_NE(restart(), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("clProfiles::mLoadData -> Exception: "), 1);
    const auto& d = store->data();
    EXPECT_EQ(d.pShop.pTokens, c.moneyFromFile ? 5'000'000'000 : 0);
    if (c.moneyFromFile) {
      EXPECT_TRUE(d.pStore.pNoAds);
      EXPECT_FALSE(d.pRate.pEnabled);
      EXPECT_EQ(d.pRate.pCount, 9);
    }
    EXPECT_EQ(d.pIdleData.strengthLevel, c.idleFromFile ? 21 : 0);
    EXPECT_EQ(d.pIdleData.targetLevel, c.idleFromFile ? 25 : 0);
    EXPECT_EQ(d.pIdleData.lastSession, cNOW);  // never an invalid time
    EXPECT_EQ(fileBytes(path()), c.bytes);      // the load never writes
    EXPECT_EQ(fileBytes(path() + ".bad"), c.bytes);
    ASSERT_TRUE(store->mSaveData());
    EXPECT_EQ(fileBytes(path()).size(), clProfileFile::cFILE_SIZE);
    EXPECT_EQ(fileBytes(path() + ".bad"), c.bytes);
  }
}

// Only the layout's bytes are read: bytes after it (however many) are ignored.
TEST_F(ProfileTest, LongFilesLoadTheirFirst102Bytes) {
  const std::vector<uint8_t> sample = clProfileFile::mEncode(sampleRecord());
  std::vector<uint8_t> sampleAndJunk = sample;
  sampleAndJunk.insert(sampleAndJunk.end(), 300000, 0xAB);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uintmax_t sparseSize;  // when not 0: the file is grown to this size with holes of zeros
    std::vector<uint8_t> loaded;  // the record's bytes after the load
  };
  const Case cases[] = {
      {"a record followed by junk", sampleAndJunk, 0, sample},
      {"a record in a 2 GiB sparse file", sample, uintmax_t(2) << 30, sample},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path(), c.bytes);
    if (c.sparseSize) std::filesystem::resize_file(path(), c.sparseSize);
    const uintmax_t size = std::filesystem::file_size(path());
    vr::LogCapture log;
    ASSERT_NE(restart(), nullptr);
    EXPECT_TRUE(store->dataExists());
    EXPECT_TRUE(store->mLoadData());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(clProfileFile::mEncode(store->data()), c.loaded);
    EXPECT_EQ(std::filesystem::file_size(path()), size);  // the load never writes
    EXPECT_FALSE(vr::Files::exists(path() + ".bad"));
    ASSERT_TRUE(store->mSaveData());
    EXPECT_EQ(fileBytes(path()), c.loaded);
  }
}

TEST_F(ProfileTest, AGoodLoadKeepsNothingAside) {
  writeFile(path(), clProfileFile::mEncode(sampleRecord()));
  vr::LogCapture log;
  ASSERT_NE(createStore(), nullptr);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(vr::Files::exists(path() + ".bad"));
}

// Each refused file is kept: a second bad profile never replaces the first copy; the oldest of
// more than a few is dropped.
TEST_F(ProfileTest, FilesKeptAsideNeverReplaceOneAnother) {
  const int kept = clProfileManager::cBAD_FILES_KEPT;
  for (int i = 0; i < kept + 2; ++i) {
    writeFile(path(), std::vector<uint8_t>(size_t(10 + i), 0));
    ASSERT_NE(restart(), nullptr);
  }
  for (int age = 0; age < kept; ++age) {
    const std::string copy = path() + ".bad" + (age ? "." + std::to_string(age) : "");
    EXPECT_EQ(fileBytes(copy).size(), size_t(10 + kept + 1 - age)) << copy;
  }
  EXPECT_FALSE(std::filesystem::exists(path() + ".bad." + std::to_string(kept)));
}

// Something at the profile's path that cannot be read for a reason other than its content: the
// progress in it may be whole, so it is left exactly as it is and this run saves nothing.
TEST_F(ProfileTest, AProfileThatCannotBeReadIsLeftAloneAndNothingIsSaved) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder in its place", [](const std::string& p) { std::filesystem::create_directory(p); }, "Is a directory"},
      {"a link to itself", [](const std::string& p) { std::filesystem::create_symlink(p, p); }, "Too many levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (store) engine->world().destroyImmediate(&store->node());
    store = nullptr;
    std::filesystem::remove_all(path());
    c.make(path());
    vr::LogCapture log;
    ASSERT_NE(createStore(), nullptr);
    EXPECT_TRUE(store->dataExists());
    EXPECT_TRUE(store->savesBlocked());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("clProfiles::mLoadData -> Exception: "), std::string::npos);
    EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("progress is not saved"), std::string::npos);
    store->mSetLevel(3);
    EXPECT_FALSE(store->mSaveData());
    EXPECT_EQ(store->mGetLevel(), 3);  // the run plays on
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::is_regular_file(path(), ec));  // still what it was
    EXPECT_FALSE(std::filesystem::exists(path() + ".bad", ec));
  }
  std::filesystem::remove_all(path());
}

TEST_F(ProfileTest, FailedSaveLogsAndLeavesTheOldFile) {
  ASSERT_NE(createStore(), nullptr);
  const std::vector<uint8_t> before = fileBytes(path());
  // Something else holds the name of the temp file: the save cannot even begin.
  ASSERT_EQ(mkdir(vr::Files::tempPathFor(path()).c_str(), 0755), 0);
  store->mAddShopTokens(99);
  vr::LogCapture log;
  EXPECT_FALSE(store->mSaveData());
  EXPECT_EQ(log.count("clProfiles::mSaveData -> Exception: "), 1);
  EXPECT_EQ(fileBytes(path()), before);
  EXPECT_EQ(store->mGetShopTokens(), 99);  // the record in memory is kept
}

TEST_F(ProfileTest, LeftoverTempFilesAreRemovedAtStart) {
  writeFile(path() + ".tmp4242", {1, 2, 3});
  writeFile(path() + ".tmpx", {1});  // not one of ours
  ASSERT_NE(createStore(), nullptr);
  EXPECT_FALSE(vr::Files::exists(path() + ".tmp4242"));
  EXPECT_TRUE(vr::Files::exists(path() + ".tmpx"));
}

TEST_F(ProfileTest, MoneyAndScoreArithmetic) {
  ASSERT_NE(createStore(), nullptr);
  store->mSetShopTokens(300);
  store->mDecShopTokens(500);
  EXPECT_EQ(store->mGetShopTokens(), 0);
  store->mAddShopTokens(250);
  store->mDecShopTokens(100);
  EXPECT_EQ(store->mGetShopTokens(), 150);
  // Money and level stop at the top of their ranges: a win at the last level never wraps.
  store->mSetShopTokens(clProfileManagerDefs::cMAX_TOKENS - 5);
  store->mAddShopTokens(INT64_MAX);
  EXPECT_EQ(store->mGetShopTokens(), clProfileManagerDefs::cMAX_TOKENS);
  store->mSetLevel(clProfileManagerDefs::cMAX_PLAYER_LEVEL);
  store->mSetLevel(store->mGetLevel() + 1);
  EXPECT_EQ(store->mGetLevel(), clProfileManagerDefs::cMAX_PLAYER_LEVEL);
  store->mSetLevel(-1);
  EXPECT_EQ(store->mGetLevel(), 0);
  // A value out of range set in memory is never written.
  const std::vector<uint8_t> before = fileBytes(path());
  store->mSetShopIndex(99);
  {
    vr::LogCapture log;
    EXPECT_FALSE(store->mSaveData());
    EXPECT_EQ(log.count("clProfiles::mSaveData -> Exception: refused, pShop.pIndex"), 1);
  }
  EXPECT_EQ(fileBytes(path()), before);
  store->mSetShopIndex(0);
  store->mSetScore(40);
  store->mSetScore(25);
  int32_t prev = -1, cur = -1, best = -1;
  bool newBest = true;
  store->mGetScore(prev, cur, best, newBest);
  EXPECT_EQ(cur, 25);
  EXPECT_EQ(best, 65);
  EXPECT_EQ(prev, 0);
  EXPECT_FALSE(newBest);
}

TEST_F(ProfileTest, ProductQueriesSkipTheSocialProduct) {
  ASSERT_NE(createStore(), nullptr);
  clProfileManager::stShop shop = store->mGetShopData();
  shop.pProduct.fill(true);
  for (bool socialOwned : {false, true}) {
    shop.pProduct[1] = socialOwned;
    store->mSetShopData(shop);
    vr::LogCapture log;
    EXPECT_FALSE(store->mGetProductsAvailableForPurchase());
    EXPECT_EQ(store->mGetRandomProductForPurchase(), 0);
    EXPECT_EQ(log.count("ERROR: There are no more products available for unlock!"), 1);
  }
  shop.pProduct[17] = false;
  store->mSetShopData(shop);
  EXPECT_TRUE(store->mGetProductsAvailableForPurchase());
  EXPECT_EQ(store->mGetRandomProductForPurchase(), 17);
  EXPECT_FALSE(store->mGetShopPurchaseState(25));  // outside the list: refused, not read
}

TEST_F(ProfileTest, RatingPromptFiresOncePerRunAndStopsAfterTwenty) {
  ASSERT_NE(createStore(), nullptr);
  auto countInFile = [&] {
    std::vector<uint8_t> b = fileBytes(path());
    vr::ByteReader r(std::span<const uint8_t>(b).subspan(70, 4));
    int32_t n = -1;
    r.i32(n);
    return n;
  };
  for (int poll = 1; poll <= 9; ++poll) EXPECT_FALSE(store->mGetRate()) << poll;
  EXPECT_TRUE(store->mGetRate());  // the 10th
  EXPECT_EQ(countInFile(), 10);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(store->mGetRate());  // inactive for this run
  EXPECT_EQ(countInFile(), 10);
  ASSERT_NE(restart(), nullptr);
  EXPECT_TRUE(store->data().pRate.pActive);
  for (int poll = 11; poll <= 19; ++poll) EXPECT_FALSE(store->mGetRate()) << poll;
  EXPECT_TRUE(store->mGetRate());  // the 20th
  ASSERT_NE(restart(), nullptr);
  EXPECT_FALSE(store->mGetRate());  // the 21st switches it off for good
  EXPECT_EQ(countInFile(), 21);
  EXPECT_FALSE(store->mGetRateEnabled());
  ASSERT_NE(restart(), nullptr);
  EXPECT_FALSE(store->mGetRateEnabled());
  EXPECT_FALSE(store->mGetRate());
  EXPECT_EQ(countInFile(), 21);
}

TEST_F(ProfileTest, RatingAnswers) {
  struct Case {
    int32_t action;
    bool enabled, review;
  };
  for (const Case& c : {Case{2, false, false}, Case{1, false, true}, Case{0, true, false}, Case{7, true, false}}) {
    SCOPED_TRACE(c.action);
    std::filesystem::remove(path());
    ASSERT_NE(restart(), nullptr);
    store->mSetRate(c.action);
    ASSERT_NE(restart(), nullptr);  // saved in every case
    EXPECT_EQ(store->mGetRateEnabled(), c.enabled);
    EXPECT_EQ(store->mGetRateReview(), c.review);
  }
}

}  // namespace
