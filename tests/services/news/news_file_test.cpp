// The byte layouts of newsdata.dat and newsinfo.dat, and the bounds of the list reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/news_file.h"

namespace {

using Entry = clNewsManagerDefs::stEntry;
using Data = clNewsManagerDefs::clData;
using Bytes = std::vector<uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Lowest byte first. The shifts work on an unsigned copy, so negative ids encode well: -3 gives FD
// FF FF FF.
Bytes id(int32_t v) {
  const auto u = uint32_t(v);
  return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}
// One string field with a one-byte length.
Bytes str(const std::string& s) { return cat({{uint8_t(s.size())}, text(s)}); }
// An id and then four strings in the field order of stEntry. Names must stay short: str() writes a
// single length byte, which holds at most 127, since the high bit announces a further byte.
Bytes record(int32_t appId, const std::string& name) {
  return cat({id(appId), str(name), str("http://v/" + name), str("https://i/" + name), str("https://a/" + name)});
}

TEST(NewsDataFile, ElevenBytesInFieldOrder) {
  Data d;
  d.pEntryIdx = 2;
  d.pInfo = true;
  d.pVideo = true;
  // Version 1 and index 2 as four bytes each, then one byte each for info, video and shown.
  EXPECT_EQ(clNewsFile::mEncodeData(d), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0}));
  Data back;
  std::string error;
  ASSERT_TRUE(clNewsFile::mDecodeData(clNewsFile::mEncodeData(d), back, error)) << error;
  EXPECT_EQ(back, d);
}

TEST(NewsDataFile, ShortFileKeepsTheFieldsReadBeforeTheCut) {
  Data d;
  d.pShown = true;  // not in the file: stays as it was
  std::string error;
  // Nine bytes hold both integers and the info flag; the cut falls just before the video flag.
  EXPECT_FALSE(clNewsFile::mDecodeData(Bytes{7, 0, 0, 0, 5, 0, 0, 0, 2}, d, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(d.pVersion, 7);
  EXPECT_EQ(d.pEntryIdx, 5);
  EXPECT_TRUE(d.pInfo);  // any non-zero byte
  EXPECT_FALSE(d.pVideo);
  EXPECT_TRUE(d.pShown);
}

TEST(NewsInfoFile, RecordsUpToTheEndTrimmed) {
  // The middle record has white space around its strings, and one that is nothing else: it becomes
  // an empty string, not an error.
  const Bytes file = cat({record(7, "First"),
                          cat({id(90), str("  Velocrun \r\n"), str("\thttp://v/x "), str(" "), str("\nhttps://a/x\n")}),
                          record(-3, "Third")});
  std::vector<Entry> list;
  std::string error;
  ASSERT_TRUE(clNewsFile::mDecodeInfo(file, list, error)) << error;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (Entry{7, "First", "http://v/First", "https://i/First", "https://a/First"}));
  EXPECT_EQ(list[1], (Entry{90, "Velocrun", "http://v/x", "", "https://a/x"}));
  EXPECT_EQ(list[2].pAppID, -3);

  std::vector<Entry> none;
  // A file of no bytes is a valid list without entries.
  EXPECT_TRUE(clNewsFile::mDecodeInfo(Bytes{}, none, error));
  EXPECT_TRUE(none.empty());
}

TEST(NewsInfoFile, EncodedListReadsBack) {
  // 300 characters need a two-byte length, AC 02: 44 plus 2 times 128.
  std::vector<Entry> list = {{1, std::string(300, 'n'), "http://v", "", "https://a"}, {90, "x", "", "", ""}};
  std::vector<Entry> back;
  std::string error;
  ASSERT_TRUE(clNewsFile::mDecodeInfo(clNewsFile::mEncodeInfo(list), back, error)) << error;
  EXPECT_EQ(back, list);
}

// Every refusal keeps the records read before it and says where it stopped.
TEST(NewsInfoFile, BadListsAreRefusedWithTheGoodRecordsKept) {
  // Put before each bad tail, so a kept count of 1 means that this record survived and nothing of
  // the broken one was added.
  const Bytes good = record(1, "Good");
  // One byte over the cap. Its length is written 81 20 below: 1 plus 32 times 128 is 4097.
  const Bytes over = Bytes(clNewsFile::cMAX_STRING_BYTES + 1, 'x');
  Bytes tooMany;
  // The <= makes 257 records, and the good one in front makes 258; reading stops with 256 kept.
  for (size_t i = 0; i <= clNewsFile::cMAX_ENTRIES; ++i) tooMany = cat({tooMany, record(int32_t(i), "e")});
  struct Case {
    const char* name;
    Bytes tail;
    size_t kept;
    const char* why;
  } cases[] = {
      {"cut in the id", {1, 2}, 1, "cut short"},
      {"cut in a length", cat({id(2), str("a"), {0x85}}), 1, "cut short"},
      {"cut in a string", cat({id(2), {5}, text("ab")}), 1, "claims 5 bytes, 2 left"},
      {"length of six groups", cat({id(2), {0x81, 0x80, 0x80, 0x80, 0x80, 0x00}}), 1, "over five bytes"},
      {"length past the end", cat({id(2), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}), 1, "claims"},
      {"string over the cap", cat({id(2), {0x81, 0x20}, over}), 1, "at most 4096"},
      {"missing last string", cat({id(2), str("a"), str("b"), str("c")}), 1, "cut short"},
      {"too many entries", tooMany, clNewsFile::cMAX_ENTRIES, "more than 256 entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Entry> list;
    std::string error;
    EXPECT_FALSE(clNewsFile::mDecodeInfo(cat({good, c.tail}), list, error));
    // Only a part of the message is matched, enough to tell which check refused the list.
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(list.size(), c.kept);
  }
}

TEST(NewsInfoFile, ExactlyTheCapsAreAccepted) {
  Bytes many;
  // With < this gives exactly 256 records, the largest accepted count.
  for (size_t i = 0; i < clNewsFile::cMAX_ENTRIES; ++i) many = cat({many, record(int32_t(i), "e")});
  // The length 80 20 is 0 plus 32 times 128, exactly 4096. The other three strings are empty but
  // must be present, or the record would be cut short.
  Bytes longest = cat({id(1), {0x80, 0x20}, Bytes(clNewsFile::cMAX_STRING_BYTES, 'y'), str(""), str(""), str("")});
  for (const Bytes& file : {many, longest}) {
    std::vector<Entry> list;
    std::string error;
    EXPECT_TRUE(clNewsFile::mDecodeInfo(file, list, error)) << error;
  }
}

}  // namespace
