// The boxes the main menu opens from the game's own checks: the no-internet box when a locked
// tab's video is asked for on a phone without a connection, and the newsfeed box once a run when
// the feed holds an entry whose picture is in the save folder.
#include <string>

#include "menus/popup_manager.h"
#include "menus/popup_newsfeed.h"
#include "menus/popups.h"
#include "platform/base/platform_id.h"
#include "platform/device/device_plugin.h"
#include "services/news_file.h"
#include "services/news_manager.h"
#include "sub_main_fixture.h"

namespace {

class MainMenuPopupsTest : public MainMenuTest {
 protected:
  void TearDown() override {
    MainMenuTest::TearDown();
    vr::Platform::select(vr::PlatformChoice{});
    vr::DevicePlugin::reset();
  }
  clPopupManager* popups() const { return menus->pPopupManager.get(); }
  clPopup* lastBox() const { return popups()->GetPopupInstanceByID(popups()->mLastId()); }

  // A feed that downloaded its one entry's video in an earlier run and has not shown it yet:
  // the manager is ready at its first frame, without the network.
  void feedOnDisk(bool aPicture) {
    clNewsManagerDefs::clData state;
    state.pInfo = state.pVideo = true;
    ASSERT_TRUE(vr::Files::atomicWrite(folder + "/" + clNewsManagerDefs::cDATA_FILENAME, clNewsFile::mEncodeData(state)));
    const std::vector<clNewsManagerDefs::stEntry> list{
        {12, "Hills", "https://feed.example/v", "https://ios.example/h", "https://store.example/h"}};
    ASSERT_TRUE(vr::Files::atomicWrite(folder + "/" + clNewsManagerDefs::cINFO_FILENAME, clNewsFile::mEncodeInfo(list)));
    const std::vector<uint8_t> video{'v'}, picture{0xff, 0xd8, 0xff, 0xd9};
    ASSERT_TRUE(vr::Files::atomicWrite(folder + "/" + clNewsManagerDefs::cVIDEO_FILENAME, video));
    if (aPicture) {
      ASSERT_TRUE(vr::Files::atomicWrite(folder + "/" + clPopupNewsfeed::cPHOTO_FILENAME, picture));
    }
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Managers/NewsManager"), nullptr);
    ASSERT_NE(n, nullptr);
    news = n->getComponent<clNewsManager>();
    clGameRefs::pNewsManager = news;
    frames(1);
    ASSERT_TRUE(news->mItsReady());
  }
  // Away to the options page and back: a new main page.
  void toOptionsAndBack() {
    popups()->RequestDismissPopUp(popups()->mLastId());
    menus->RequestMenuIndex(clMenuManager::SUB_IDX_OPTIONS);
    frames(40);
    menus->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
    frames(40);
    page = dynamic_cast<clSubMain*>(menus->mSubMenu());
    ASSERT_NE(page, nullptr);
  }
  clNewsManager* news = nullptr;
};

TEST_F(MainMenuPopupsTest, ALockedTabsVideoOnAPhoneWithoutNetworkOpensTheNoInternetBox) {
  struct Case {
    const char* what;
    vr::PlatformKind platform;
    bool connected;
    bool box;
  };
  const Case cases[] = {
      {"phone offline", vr::PlatformKind::Android, false, true},
      {"phone online", vr::PlatformKind::Android, true, false},
      {"desktop", vr::PlatformKind::Desktop, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Data d = player(0, 1);
    d.pIdleData.targetLevel = 3;  // the speed tab unlocks at level 4
    bootToMenu(d);
    vr::Platform::setKind(c.platform);
    vr::DevicePlugin::script().connected = c.connected;
    tap(page->tcTabButtons[1].get());
    const size_t before = popups()->mOpenCount();
    tap(page->tcBtnUpgrade.get());
    if (!c.box) {
      EXPECT_EQ(popups()->mOpenCount(), before);
      EXPECT_EQ(page->shUpgradeButton->currentState, clMenuShaker::eShakeState::SHAKING);
      continue;
    }
    ASSERT_EQ(popups()->mOpenCount(), before + 1);
    auto* box = dynamic_cast<clPopupOk*>(lastBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message->text(), "No internet connection.");
    EXPECT_EQ(idle->speedLevel, 0);
  }
}

TEST_F(MainMenuPopupsTest, TheNewsfeedBoxOpensOnceARunWhenTheFeedHasAnEntryWithItsPicture) {
  struct Case {
    const char* what;
    bool picture;
    int32_t level;
    bool box;
  };
  const Case cases[] = {
      {"entry and picture", true, 3, true},
      {"no picture", false, 3, false},
      {"a new player", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    feedOnDisk(c.picture);
    bootToMenu(player(0, c.level));
    if (!c.box) {
      EXPECT_EQ(popups()->mOpenCount(), 0u);
      continue;
    }
    ASSERT_EQ(popups()->mOpenCount(), 1u);
    EXPECT_NE(dynamic_cast<clPopupNewsfeed*>(lastBox()), nullptr);
    toOptionsAndBack();
    EXPECT_EQ(popups()->mOpenCount(), 0u) << "offered once a run";
  }
}

}  // namespace
