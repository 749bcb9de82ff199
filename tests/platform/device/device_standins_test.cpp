// The desktop stand-ins of the phone services: reports arrive at a later pump, never inside
// the call; a destroyed form or forgotten listener hears nothing; the provider starts once
// and reports what a real one would when asked for an ad it does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/device/ad_provider.h"
#include "platform/device/device_events.h"
#include "platform/device/share_service.h"

namespace {

using namespace vr::ads;

// A key that is accepted. ScriptedConsentFailures shows that four characters are refused, and so
// are 48 characters when the last one is a `g`.
const std::string kKey(48, 'a');

// One object listens to the consent info, the consent form and the interstitial, so `got` keeps
// their reports in a single list and a test can check the order across services.
struct Recorder : ConsentInfoListener, ConsentFormListener, InterstitialListener {
  std::vector<std::string> got;
  void onConsentInfoUpdated(const Consent& c) override { got.push_back(std::string("updated ") + consentZoneName(c.zone())); }
  // The error may be null, as the FailsWithoutError case shows, and is then recorded as a bare
  // "failed".
  void onFailedToUpdateConsentInfo(const ConsentError* e) override { got.push_back(e ? "failed " + e->reason : "failed"); }
  void onConsentFormLoaded() override { got.push_back("form loaded"); }
  void onConsentFormError(const ConsentError& e) override { got.push_back("form error " + e.reason); }
  void onConsentFormOpened() override { got.push_back("form opened"); }
  void onConsentFormClosed(const Consent& c) override { got.push_back(std::string("form closed ") + consentStatusName(c.status())); }
  void onInterstitialLoaded(bool) override { got.push_back("loaded"); }
  void onInterstitialFailedToLoad() override { got.push_back("load failed"); }
  void onInterstitialShown() override { got.push_back("shown"); }
  void onInterstitialShowFailed() override { got.push_back("show failed"); }
  void onInterstitialClicked() override { got.push_back("clicked"); }
  void onInterstitialClosed() override { got.push_back("closed"); }
  void onInterstitialExpired() override { got.push_back("expired"); }
};

class StandInTest : public ::testing::Test {
 protected:
  // The provider's state is static and would carry over from one test to the next, so it is reset
  // on both sides. Standard error is silenced for the test and switched back on in TearDown, so
  // that other tests in the same program still print.
  void SetUp() override {
    AdProvider::reset();
    vr::logcfg::setStderr(false);
  }
  void TearDown() override {
    AdProvider::reset();
    vr::logcfg::setStderr(true);
  }
  Recorder rec;
};

TEST_F(StandInTest, ReportsWaitForThePumpAndChainOnePumpAtATime) {
  adScript().zone = ConsentZone::GDPR;
  ConsentManager::instance().requestConsentInfoUpdate(kKey, &rec);
  // Nothing may arrive inside the call: the caller could still be in the middle of its own setup.
  EXPECT_TRUE(rec.got.empty());
  auto form = ConsentForm::build(&rec);
  ASSERT_NE(form, nullptr);
  form->load();
  // pump() returns how many reports it delivered, here the consent update and the form load, in
  // the order they were asked for.
  EXPECT_EQ(vr::DeviceEvents::pump(), 2);
  EXPECT_EQ(rec.got, (std::vector<std::string>{"updated GDPR", "form loaded"}));
  form->showAsDialog();
  vr::DeviceEvents::pump();
  // A form that has been shown also closes within one pump, without a user, and reports the
  // consent it ended with.
  EXPECT_EQ(rec.got.back(), "form closed PERSONALIZED");
  EXPECT_EQ(vr::DeviceEvents::pending(), 0u);
}

TEST_F(StandInTest, GoneListenersHearNothing) {
  ConsentManager::instance().requestConsentInfoUpdate(kKey, &rec);
  // The update is already queued at this point, so forget() has to stop a report on its way, not
  // just later ones.
  ConsentManager::instance().forget(&rec);
  auto form = ConsentForm::build(&rec);
  form->load();
  // Destroys the form while its load report is still queued. The pump must drop that report rather
  // than call through a form that no longer exists.
  form.reset();
  vr::DeviceEvents::pump();
  EXPECT_TRUE(rec.got.empty());
}

TEST_F(StandInTest, ScriptedConsentFailures) {
  struct Case {
    AdScript::ConsentUpdate update;
    std::string key;
    std::string expected;
  };
  // The last two cases script a success, so their failure comes from the key alone: one is too
  // short, the other has the right length but a wrong last character.
  const Case cases[] = {{AdScript::ConsentUpdate::Fails, kKey, "failed stand-in: consent server unreachable"},
                        {AdScript::ConsentUpdate::FailsWithoutError, kKey, "failed"},
                        {AdScript::ConsentUpdate::Succeeds, "0123", "failed invalid application key"},
                        {AdScript::ConsentUpdate::Succeeds, std::string(47, 'f') + "g", "failed invalid application key"}};
  for (const Case& c : cases) {
    // The recorder is shared by the cases, and the comparison below expects exactly one entry.
    rec.got.clear();
    adScript().consentUpdate = c.update;
    ConsentManager::instance().requestConsentInfoUpdate(c.key, &rec);
    vr::DeviceEvents::pump();
    EXPECT_EQ(rec.got, std::vector<std::string>{c.expected});
  }
}

TEST_F(StandInTest, InterstitialLifecycle) {
  AdProvider::setInterstitialListener(&rec);
  AdProvider::showInterstitial();  // before the start: nothing to show
  vr::DeviceEvents::pump();
  EXPECT_EQ(rec.got, std::vector<std::string>{"show failed"});
  // Auto-caching is set before the start, so initialize() leads to a load with no further request.
  AdProvider::setAutoCache(kInterstitial, true);
  AdProvider::initialize(kKey, kInterstitial | kBanner, true);
  // The repeated call is counted but must not start a second load: the list below has a single
  // "loaded" before "shown".
  AdProvider::initialize(kKey, kInterstitial | kBanner, true);
  EXPECT_EQ(AdProvider::initializeCalls(), 2);
  EXPECT_FALSE(AdProvider::isInterstitialLoaded());
  vr::DeviceEvents::pump();
  EXPECT_TRUE(AdProvider::isInterstitialLoaded());
  AdProvider::showInterstitial();
  // Showing uses up the ad at once, before the "shown" report is delivered, so a second show
  // cannot count on the same ad.
  EXPECT_FALSE(AdProvider::isInterstitialLoaded());
  vr::DeviceEvents::pump();
  vr::DeviceEvents::pump();  // the reload after the close
  // The last "loaded" is auto-caching at work again: closing an ad brings the next one without a
  // request.
  EXPECT_EQ(rec.got, (std::vector<std::string>{"show failed", "loaded", "shown", "closed", "loaded"}));
  // An ad is loaded by now, so this "show failed" comes from the script and not from a missing ad
  // as at the start.
  adScript().interstitialShowFails = true;
  AdProvider::showInterstitial();
  vr::DeviceEvents::pump();
  EXPECT_EQ(rec.got.back(), "show failed");
}

TEST_F(StandInTest, ShareAddressesMustBeAbsoluteFilePaths) {
  EXPECT_TRUE(vr::ShareService::parseFileAddress("file:///tmp/a.png"));
  for (const char* bad : {"file://tmp/a.png", "http://x/a.png", "file:///tmp/a\n.png", "file://", ""})
    EXPECT_FALSE(vr::ShareService::parseFileAddress(bad)) << bad;
  // A request with nothing filled in is turned down by the return value.
  EXPECT_FALSE(vr::ShareService::start(vr::ShareRequest{}));
}

}  // namespace
