// Device tools: fixed answers off Android, the plug-in's answers on it, the locale at boot,
// sharing a screenshot, the privacy page, the haptic stub.
#include <chrono>
#include <thread>

#include "platform/device/browser.h"
#include "platform/render/texture.h"
#include "platform/settings/settings.h"
#include "progress/profile_manager.h"
#include "services/android_tools.h"
#include "services/ios_tools.h"
#include "services/privacy_policy.h"
#include "services_fixture.h"
#include "core/notification_center.h"

namespace {

class DeviceToolsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    startEngine(VR_CONTENT_DIR);
  }
};

TEST_F(DeviceToolsTest, OffAndroidTheAnswersAreFixedAndNothingIsCalled) {
  // The last choice sets the flag on a desktop: the flag alone does not bring the plug-in into
  // play.
  for (auto choice : {vr::PlatformChoice{vr::PlatformKind::Desktop, false}, vr::PlatformChoice{vr::PlatformKind::IOS, false},
                      vr::PlatformChoice{vr::PlatformKind::Desktop, true}}) {
    vr::Platform::select(choice);
    EXPECT_FALSE(clAndroidTools::mIsConnected());
    EXPECT_EQ(clAndroidTools::mGetAndroidLocaleLanguageCode(), "Not on Android Platform when requesting locale");
    EXPECT_EQ(clAndroidTools::mGetAndroidLocaleCountryCode(), "Not on Android Platform when requesting locale");
    EXPECT_EQ(clAndroidTools::mGetLeaderboardID(), "");
    clAndroidTools::mOpenSocialPage();
    clAndroidTools::mShowCrossPromotion();
  }
  // Read once after the loop, so a call under any of the three choices would show, including from
  // the two functions that return nothing to check.
  EXPECT_TRUE(vr::DevicePlugin::calls().empty());
}

TEST_F(DeviceToolsTest, OnAndroidThePluginAnswers) {
  vr::Platform::setKind(vr::PlatformKind::Android);
  vr::DevicePlugin::script().language = "pt";
  vr::DevicePlugin::script().country = "PT";
  vr::DevicePlugin::script().connected = false;
  EXPECT_FALSE(clAndroidTools::mIsConnected());
  EXPECT_EQ(clAndroidTools::mGetAndroidLocaleLanguageCode(), "pt");
  EXPECT_EQ(clAndroidTools::mGetAndroidLocaleCountryCode(), "PT");
  EXPECT_EQ(clAndroidTools::mGetSDKLevel(), 33);
  const auto& calls = vr::DevicePlugin::calls();
  // One record per query, in call order: connection, language, country, SDK level. Hence index 0
  // is the connection call and index 3 the SDK field.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], clServiceSettings::mDeviceToolsClass() + ".mIsConnected(activity)");
  EXPECT_EQ(calls[3], "android.os.Build$VERSION.SDK_INT");
  // A broken plug-in gives neutral answers and says so.
  vr::DevicePlugin::script().callsFail = true;
  // Capturing starts after the working calls, so the count of 2 covers just the two failing ones
  // below, one warning each.
  vr::LogCapture log;
  EXPECT_FALSE(clAndroidTools::mIsConnected());
  EXPECT_EQ(clAndroidTools::mGetAndroidLocaleCountryCode(), "");
  EXPECT_EQ(log.count("WARNING: DevicePlugin (stand-in): "), 2);
}

TEST_F(DeviceToolsTest, BootLocaleOnAndroidOnly) {
  struct Case {
    vr::PlatformKind kind;
    const char* country;
    bool europe;
    const char* logged;
  };
  // The country match is case-sensitive: "GB" counts as Europe and "gb" does not. On the desktop
  // the scripted "FR" is never picked up, so country and language stay empty in the log line.
  const Case cases[] = {
      {vr::PlatformKind::Android, "GB", true, "Country: GB Europe: True Language: en"},
      {vr::PlatformKind::Android, "gb", false, "Country: gb Europe: False Language: en"},
      {vr::PlatformKind::Desktop, "FR", false, "Country:  Europe: False Language: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // Clears what the previous case left in the shared game data; otherwise the true from "GB"
    // could carry into the "gb" case.
    clGameData::mRestoreDefaults();
    vr::Platform::setKind(c.kind);
    vr::DevicePlugin::script().country = c.country;
    // The capture must exist before mInitiate, which writes the locale line while it runs.
    vr::LogCapture log;
    clGameData::mInitiate();
    EXPECT_EQ(clGameData::pLocalization.pEurope, c.europe);
    EXPECT_TRUE(log.contains(c.logged));
  }
}

TEST_F(DeviceToolsTest, ShareScreenshot) {
  vr::Texture shot(4, 3, vr::Rgba32{10, 20, 30, 255});
  const std::string file = save + "/2024-05-06-120809.png";
  struct Case {
    vr::PlatformChoice platform;
    bool shared;
  };
  // The picture is saved in all three cases, but handed to the share service only on Android with
  // the flag off.
  const Case cases[] = {{{vr::PlatformKind::Desktop, false}, false},
                        {{vr::PlatformKind::Android, true}, false},
                        {{vr::PlatformKind::Android, false}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(vr::Platform::name(c.platform.kind));
    // Dropping the last request and the old file makes both checks below speak for this case
    // alone.
    vr::ShareService::reset();
    std::filesystem::remove(file);
    vr::Platform::select(c.platform);
    ASSERT_TRUE(clAndroidTools::ShareScreenshot(shot, "Beat my time!\nVelocrun", "Velocrun"));
    EXPECT_TRUE(vr::Files::exists(file));
    ASSERT_EQ(vr::ShareService::last().has_value(), c.shared);
    if (!c.shared) continue;
    const vr::ShareRequest& r = *vr::ShareService::last();
    EXPECT_EQ(r.action, "ACTION_SEND");
    EXPECT_EQ(r.type, "image/png");
    EXPECT_EQ(r.stream, "file://" + file);
    EXPECT_EQ(r.extras.at("EXTRA_TEXT"), "Beat my time!\nVelocrun");
    EXPECT_EQ(r.extras.at("EXTRA_SUBJECT"), "Velocrun");
  }
  // A second share in the same second replaces the file.
  vr::Texture other(2, 2, vr::Rgba32{1, 2, 3, 255});
  const std::vector<uint8_t> first = fileBytes(file);
  ASSERT_TRUE(clAndroidTools::ShareScreenshot(other, "", ""));
  EXPECT_NE(fileBytes(file), first);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save), std::filesystem::directory_iterator()), 1);
}

TEST_F(DeviceToolsTest, ImpactOnlyReadsTheVibrationSwitch) {
  EXPECT_FALSE(clIOSTools::Impact(clIOSTools::ImpactFeedback::Heavy));  // no profile yet
  auto* p = create<clProfileManager>("Managers/ProfileManager", "ProfileManager");
  ASSERT_NE(p, nullptr);
  // Impact finds the profile through this shared reference, so its answer can turn true only once
  // it is assigned.
  clGameRefs::pProfileManager = p;
  EXPECT_TRUE(clIOSTools::Impact(clIOSTools::ImpactFeedback::Light));
  p->mSetVibration(false);
  EXPECT_FALSE(clIOSTools::Impact(clIOSTools::ImpactFeedback::Midium));
}

TEST_F(DeviceToolsTest, PrivacyButtonOpensTheConfiguredPage) {
  // A small shell script plays the browser: it writes its first argument to a file, which the test
  // reads back to learn which address was opened.
  const std::string seen = root + "/opened.txt";
  const std::string opener = root + "/opener.sh";
  {
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before it is made executable and run.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > " << seen << "\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  vr::setBrowserCommand(opener);
  vr::Settings settings;
  ASSERT_TRUE(settings.applyOverride("privacyPolicyUrl=https://example.test/privacy"));
  clServiceSettings::mApply(settings);
  engine->world().createNode("Options")->addComponent<clPrivacyPolicy>();
  frames(1);  // it observes from its first frame
  clNotificationCenter::PostNotification(nullptr, "NTF_PRIVACY_POLICY");
  std::string text;
  // The script may finish after the notification returns, so the file is polled every 10 ms, up to
  // 200 times, about two seconds. A missing or still empty file leaves the text empty and the loop
  // goes on.
  for (int i = 0; i < 200 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(seen) >> text;
  }
  vr::setBrowserCommand("");
  EXPECT_EQ(text, "https://example.test/privacy");
}

}  // namespace
