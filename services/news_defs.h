#pragma once
// Records of the news manager: one entry of the downloaded list and the state kept in
// newsdata.dat.
#include <cstdint>
#include <string>

struct clNewsManagerDefs {
  static constexpr int32_t cDATA_VERSION = 1;
  static constexpr const char* cDATA_FILENAME = "newsdata.dat";
  static constexpr const char* cINFO_FILENAME = "newsinfo.dat";
  static constexpr const char* cVIDEO_FILENAME = "video.mp4";
  // Where the list lies on the feed server.
  static constexpr const char* cINFO_PATH = "/newsfeed/newsinfo.dat";

  // One entry of newsinfo.dat, strings trimmed.
  struct stEntry {
    int32_t pAppID = 0;
    std::string pName;     // caption of the panel
    std::string pURL;      // promotional video
    std::string pIOS;      // store link of the other phone platform
    std::string pAndroid;  // store link this game opens
    bool operator==(const stEntry&) const = default;
  };

  // The state, mirrored in newsdata.dat.
  struct clData {
    int32_t pVersion = cDATA_VERSION;
    int32_t pEntryIdx = 0;
    bool pInfo = false;   // the list is downloaded
    bool pVideo = false;  // the current entry's video is downloaded
    bool pShown = false;  // the current video has been shown
    bool operator==(const clData&) const = default;
  };
};
