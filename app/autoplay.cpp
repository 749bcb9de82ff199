/*
 * Plays the game by itself through input events: it presses its way through the menus and steers
 * the car in a race. Each frame feed asks menus first, which gets the button to press from
 * nextButton and runs the press as a timed sequence of choose, wait, press, hold, release and
 * settle; race gets the frame only when menus returns false. race follows the line picked by plan,
 * which simulates candidate lines against copies of the bots and shots. held_, holding_ and
 * steerKey_ record what is down, so menus can let go of the race's input before its own press.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "menus/menu_manager.h"
#include "menus/popup_manager.h"
#include "menus/popups.h"
#include "menus/sub_game_over.h"
#include "menus/sub_main.h"
#include "menus/sub_shop.h"
#include "ui/menu_focus.h"
#include "ui/menu_support.h"
#include "ui/menu_touch_component.h"
#include "ui/swipe_control.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/scene/scene_node.h"
#include "platform/touch/touch_area.h"
#include "platform/touch/touch_areas.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "progress/car_shop.h"
#include "progress/profile_manager.h"
#include "race/hostile/enemy_f.h"
#include "race/stage/video_actor.h"
#include "race/tutorial/tutorial.h"
#include "core/game_refs.h"

namespace {

clMenuManager* menuManager() { return clMenuManager::GetInstance(); }

// The page on screen once no switch is under way, as page type T; null otherwise.
template <class T>
T* pageOnScreen() {
  clMenuManager* m = menuManager();
  if (!m || !m->IsMenuIdle()) return nullptr;
  return dynamic_cast<T*>(m->mSubMenu());
}

clMenuTouchComponent* awake(const vr::Ref<clMenuTouchComponent>& ref) {
  clMenuTouchComponent* b = ref.get();
  vr::Vec2 p;
  return b && clAutoplay::tapPoint(*b, p) ? b : nullptr;
}

// The tab of the upgrade to buy: strength, else skipping, whichever the money covers.
int32_t affordableTab(const clSubMain& page) {
  // The order of this list is the priority, so skipping is considered only when strength is not
  // available.
  for (int32_t tab : {clSubMain::cTAB_STRENGTH, clSubMain::cTAB_SKIPPING})
    if (page.UpgradeAvailable(tab)) return tab;
  return -1;
}

// The main menu's button that posts `aMessage`, among its settings row.
clMenuTouchComponent* settingsButton(const clSubMain& page, std::string_view aMessage) {
  for (const auto& ref : page.tcSettingsButtons)
    if (clMenuTouchComponent* b = ref.get(); b && b->touchUpNotification == aMessage) return awake(ref);
  return nullptr;
}

}  // namespace

// On an unknown name `out` is left untouched, so a caller must check the result before using it.
bool clAutoplay::modeFromName(std::string_view name, Mode& out) {
  static constexpr std::pair<std::string_view, Mode> kNames[] = {
      {"best", Mode::Best}, {"steer", Mode::Steer}, {"hold", Mode::Hold},
      {"coast", Mode::Coast}, {"keys", Mode::Keys}, {"pad", Mode::Pad}};
  for (const auto& [n, m] : kNames)
    if (n == name) {
      out = m;
      return true;
    }
  return false;
}

bool clAutoplay::tapPoint(const clMenuTouchComponent& button, vr::Vec2& out) { return button.mScreenPoint(out); }

// Checks popups, then the main menu, the shop and the game-over page. Null means that nothing can
// be pressed yet, or that no such page is up; menus then lets the race have the frame.
clMenuTouchComponent* clAutoplay::nextButton(int64_t frame) {
  // A box in front of the page is answered first, by its first button, as a person would.
  if (clMenuManager* m = menuManager(); m && m->pPopupManager && m->pPopupManager->mOpenCount() > 0) {
    clPopupManager& pm = *m->pPopupManager;
    clPopup* top = pm.GetPopupInstanceByID(pm.mLastId());
    if (auto* ok = dynamic_cast<clPopupOk*>(top)) return awake(ok->buttonA);
    if (auto* offline = dynamic_cast<clPopupOfflineEarnings*>(top)) return awake(offline->buttonA);
    return nullptr;  // a waiting box closes by itself
  }
  if (clSubMain* page = pageOnScreen<clSubMain>()) {
    vr::NodeRef here(&page->node());
    // A different page node means a new visit, so the tab must be tapped again and the give-up
    // clock restarts. upgradeTapped_ and shopDone_ are left alone here, because they last until
    // the next game-over page.
    if (!(here == mainPage_)) {
      mainPage_ = here;
      tabTapped_ = false;
      playAwakeAt_ = -1;
    }
    // The play button wakes last, once every panel has arrived.
    clMenuTouchComponent* play = awake(page->tcBtnPlayGame);
    if (!play) return nullptr;
    // Set once per visit; both give-up waits below count from this frame.
    if (playAwakeAt_ < 0) playAwakeAt_ = frame;
    if (mode_ == Mode::Best && !upgradeTapped_) {
      const int32_t tab = affordableTab(*page);
      clMenuTouchComponent* next = nullptr;
      if (tab >= 0 && size_t(tab) < page->tcTabButtons.size()) {
        // The tab first, as a person would, even when it is the one shown.
        if (!tabTapped_ || clSubMain::activeTab != tab)
          next = awake(page->tcTabButtons[size_t(tab)]);
        else if (page->upgradeOffered())
          next = awake(page->tcBtnUpgrade);
        if (next) return next;
        // Neither button is awake yet: wait, but for no more than 600 frames after play woke.
        if (frame - playAwakeAt_ < cGIVE_UP_FRAMES) return nullptr;
        // A tab or upgrade button that never answers must not keep the loop from its races.
        vr::logLine("WARNING: autoplay: the upgrade could not be tapped; playing without it");
      }
      // Also reached when no upgrade is affordable, so the purchase is not looked at again until
      // the game-over page clears the flag.
      upgradeTapped_ = true;
    }
    if (mode_ == Mode::Best && !shopDone_) {
      const clProfileManager* p = clGameRefs::pProfileManager.get();
      // Worked out afresh in each frame that gets here, so money spent on an upgrade is already
      // taken into account. A negative result means there is no car to buy, which ends the
      // shopping.
      shopCar_ = p ? clCarShop::mCheapestAffordable(*p, clShopCatalogue::mLoad()) : -1;
      if (shopCar_ < 0) {
        shopDone_ = true;
      } else if (clMenuTouchComponent* shop = settingsButton(*page, "NTF_BTN_SHOP")) {
        // Starts the shop's time limit at the choice of the button; shopButton sets it itself only
        // if it is still negative.
        shopSince_ = frame;
        return shop;
      } else if (frame - playAwakeAt_ >= cGIVE_UP_FRAMES) {
        vr::logLine("WARNING: autoplay: the shop button could not be tapped; playing without a new car");
        shopDone_ = true;
      } else {
        return nullptr;
      }
    }
    return play;
  }
  if (clSubShop* page = pageOnScreen<clSubShop>()) return shopButton(*page, frame);
  if (clSubGameOver* page = pageOnScreen<clSubGameOver>()) {
    upgradeTapped_ = shopDone_ = false;  // the next visit of the main menu shops again
    if (page->mIsLeaving()) return nullptr;
    const auto& buttons = page->buttonsToActivateArray;
    if (buttons.empty()) return nullptr;
    // While the collect button is awake it comes before the menu button; once it no longer gives a
    // tap point, the loop below looks for the way out.
    if (clMenuTouchComponent* collect = awake(buttons[size_t(clSubGameOver::cBUTTON_IDX_COLLECT)])) return collect;
    for (size_t i = size_t(clSubGameOver::cBUTTON_IDX_CONTINUE); i < buttons.size(); ++i) {
      clMenuTouchComponent* b = awake(buttons[i]);
      if (b && b->touchUpNotification == "NTF_GO_MENU_BTN") return b;
    }
  }
  return nullptr;
}

// Moves the visit on by what the profile says, not by which taps were made: step to shopCar_, buy
// until it counts as purchased, select until it is the current car, then go back. A tap that had
// no effect is therefore simply chosen again.
clMenuTouchComponent* clAutoplay::shopButton(clSubShop& page, int64_t frame) {
  if (page.mWillExit()) return nullptr;
  if (shopSince_ < 0) shopSince_ = frame;
  const clProfileManager* p = clGameRefs::pProfileManager.get();
  const int32_t shown = page.mShownCar();
  // Leave at once when there is nothing to buy or no profile, or when the visit has lasted over
  // 2400 frames, four times the usual limit.
  bool leave = shopDone_ || !p || shopCar_ < 0 || frame - shopSince_ > 4 * cGIVE_UP_FRAMES;
  if (!leave && shown >= 0) {
    if (shown != shopCar_) {
      // The carousel glides: step again only once it rests.
      if (const clSwipeControl* c = page.carousel.get(); c && !c->isIdle) return nullptr;
      return awake(shown < shopCar_ ? page.tcBtnNext : page.tcBtnPrev);
    }
    if (!p->mGetShopPurchaseState(shown)) return awake(page.tcBtnBuy);
    if (p->mGetShopIndex() != shown) return awake(page.tcBtnSelect);
    leave = true;
  }
  if (leave) {
    // With shopDone_ already set the warning is skipped, so waiting for the back button to wake
    // does not log it in every frame.
    if (!shopDone_ && frame - shopSince_ > 4 * cGIVE_UP_FRAMES)
      vr::logLine("WARNING: autoplay: the shop did not answer; leaving it");
    // Set before the back button is known to be awake: from the next frame on `leave` is true from
    // the start, and the page is left whatever the carousel shows.
    shopDone_ = true;
    shopSince_ = -1;
    return awake(page.tcBtnBack);
  }
  return nullptr;
}

void clAutoplay::feed(vr::Input& input, int64_t frame) {
  if (!menus(input, frame)) race(input);
}

// Resets both fields to their "none" values, so a second call pushes nothing.
void clAutoplay::releaseMenuKey(vr::Input& input) {
  if (menuKey_ != vr::Key::Unknown) input.pushKey(menuKey_, false);
  if (menuPad_ >= 0) input.pushPadButton(vr::PadButton(menuPad_), false);
  menuKey_ = vr::Key::Unknown;
  menuPad_ = -1;
}

// Sends one press per call. With the target focused, with no focus, or with a screen point that
// cannot be found, it is Return or A. Otherwise it is one step along the longer axis, a tie
// counting as vertical: from (384, 200) to (300, 600) the difference is (-84, 400), so Up is
// pressed. The caller releases it through releaseMenuKey.
void clAutoplay::pressTowards(vr::Input& input, clMenuTouchComponent& target) {
  const bool pad = mode_ == Mode::Pad;
  clMenuTouchComponent* focused = clMenuFocus::mFocused();
  vr::Key key = vr::Key::Return;
  vr::PadButton button = vr::PadButton::A;
  vr::Vec2 from, to;
  if (focused != &target && focused && focused->mScreenPoint(from) && target.mScreenPoint(to)) {
    const vr::Vec2 d = to - from;
    const bool vertical = std::fabs(d.y) >= std::fabs(d.x);
    key = vertical ? (d.y > 0 ? vr::Key::Up : vr::Key::Down) : (d.x > 0 ? vr::Key::Right : vr::Key::Left);
    button = vertical ? (d.y > 0 ? vr::PadButton::DPadUp : vr::PadButton::DPadDown)
                      : (d.x > 0 ? vr::PadButton::DPadRight : vr::PadButton::DPadLeft);
  }
  if (pad) {
    input.pushPadButton(button, true);
    menuPad_ = int(button);
  } else {
    input.pushKey(key, true);
    menuKey_ = key;
  }
  char line[160];
  std::snprintf(line, sizeof line, "AUTOPLAY: %s %s for %s", pad ? "pad" : "key",
                pad ? vr::padButtonName(button) : vr::keyName(key), target.node().name().c_str());
  vr::logLine(line);
}

// Works as a state machine over pressedAt_, releasedAt_ and chosenAt_. A press at frame 100 is
// released at 103, and the next choice is made from 109; a newly chosen button is then pressed at
// 121 at the earliest. True keeps race from touching the input in this frame, also during the
// waits.
bool clAutoplay::menus(vr::Input& input, int64_t frame) {
  if (pressedAt_ >= 0) {
    if (frame - pressedAt_ < cHOLD_FRAMES) return true;
    if (keyDevice()) {
      releaseMenuKey(input);
      pressedAt_ = -1;
      // Keeping target_ also keeps chosenAt_, so a walk over several buttons goes on after the
      // settle frames without a new reaction wait.
      releasedAt_ = frame;
      // A focus move is not a click: the same button stays the choice.
      if (clMenuFocus::mFocused() != target_.get() || !target_.get()) return true;
      target_ = {};
      return true;
    }
    input.pushMouseButton(0, false);
    held_ = false;
    // The tap counts from its release, and only while the button still exists and the main menu is
    // on screen. These flags are what moves nextButton on from the tab to the upgrade and from
    // there to the shop.
    if (clMenuTouchComponent* b = target_.get()) {
      clSubMain* page = pageOnScreen<clSubMain>();
      if (page && b == page->tcBtnUpgrade.get()) upgradeTapped_ = true;
      if (page)
        for (const auto& tab : page->tcTabButtons)
          if (b == tab.get()) tabTapped_ = true;
    }
    pressedAt_ = -1;
    releasedAt_ = frame;
    target_ = {};
    return true;
  }
  if (frame - releasedAt_ < cSETTLE_FRAMES) return true;
  clMenuTouchComponent* next = nextButton(frame);
  if (!next) {
    // Forgetting the target makes a button that falls asleep and wakes again wait out the full
    // reaction time once more.
    target_ = {};
    return false;
  }
  if (!(vr::Ref<clMenuTouchComponent>(next) == target_)) {
    target_ = next;
    chosenAt_ = frame;
  }
  if (frame - chosenAt_ < cREACTION_FRAMES) return true;
  vr::Vec2 at;
  // The point is taken in the frame of the press, so a button that moved during the reaction wait
  // is hit where it is now.
  if (!tapPoint(*next, at)) return true;
  if (keyDevice()) {
    if (held_) releasePointer(input);
    // Lets go of the race's Up or A and its steering first. The menus use the same keys, and one
    // that is still down could not be pressed anew.
    raceByKeys(input, false, 0);
    pressTowards(input, *next);
    pressedAt_ = frame;
    return true;
  }
  // A pointer still down from the race is lifted first, so that the button gets a press of its own
  // and not a drag.
  if (held_) input.pushMouseButton(0, false);
  pointer_ = at;
  input.pushMouseMove(at);
  input.pushMouseButton(0, true);
  held_ = true;
  pressedAt_ = frame;
  char line[160];
  std::snprintf(line, sizeof line, "AUTOPLAY: tap %s at (%.0f, %.0f)", next->node().name().c_str(), at.x, at.y);
  vr::logLine(line);
  return true;
}

// Does nothing when the pointer is up, so race can call it in every idle frame without sending
// repeated releases.
void clAutoplay::releasePointer(vr::Input& input) {
  if (!held_) return;
  input.pushMouseButton(0, false);
  held_ = false;
}

void clAutoplay::race(vr::Input& input) {
  clEngine* e = clEngine::instance();
  clJumper* car = e ? e->jumper.get() : nullptr;
  using S = clJumper::ePlayerState;
  // A crashed car still counts as driving, so the plan goes on being followed through the crash.
  // Waiting for the start counts too: the hold is what the car gets in that state.
  bool driving = car && clEngine::gameIsLive && !car->willDie &&
                 (car->currentState == S::RUN || car->currentState == S::CRASH ||
                  car->currentState == S::WAIT_FOR_GAME_IS_LIVE);
  if (mode_ == Mode::Coast || !driving) {
    releasePointer(input);
    // In the pointer modes holding_ and steerKey_ stay at rest, so this call pushes nothing there.
    raceByKeys(input, false, 0);
    return;
  }
  vr::Vec3 p = car->node().position();
  float dz = p.z - lastCarZ_;
  lastCarZ_ = p.z;
  // Learns how far the car moves per frame at speed 1: 0.3 travelled at speed 0.75 gives 0.4. The
  // limits drop slow frames, where the quotient is unreliable, and jumps of the car's position
  // such as a restart.
  if (car->currentState == S::RUN && car->speed > 0.5f && dz > 0 && dz < 2.f) fullSpeedStep_ = dz / car->speed;
  if (keyDevice()) {
    if (car->currentState == S::WAIT_FOR_GAME_IS_LIVE) return raceByKeys(input, true, 0);
    const Plan want = plan(*car);
    return raceByKeys(input, want.hold, want.x - p.x);
  }
  if (car->currentState == S::WAIT_FOR_GAME_IS_LIVE || mode_ == Mode::Hold) {
    if (!held_) {
      // 384 is halfway between the steering limits 4 and 764, which leaves equal room on both
      // sides.
      pointer_ = {384.f, cHOLD_Y};
      input.pushMouseMove(pointer_);
      input.pushMouseButton(0, true);
      held_ = true;
    }
    return;
  }
  Plan want = plan(*car);
  if (!want.hold) {
    releasePointer(input);
    return;
  }
  if (!held_) {
    // A new press: the car does not move on its first frame, whatever the pointer does.
    pointer_ = {384.f, cHOLD_Y};
    input.pushMouseMove(pointer_);
    input.pushMouseButton(0, true);
    held_ = true;
    return;
  }
  // Turns the distance to the line into pointer travel: 0.2 to the right is 12.5 units, while 1.0
  // would be 62.5 and is cut to 37, about 0.59 world units.
  float step = std::clamp((want.x - p.x) * cUNITS_PER_WORLD, -cMAX_STEP, cMAX_STEP);
  float x = std::clamp(pointer_.x + step, 4.f, 764.f);
  // The exact comparison works because clamp returns the limit itself when x is outside the range.
  if (x == 4.f || x == 764.f) {
    // Out of room at the window's edge: lift and press again in the middle next frame.
    releasePointer(input);
    return;
  }
  // Moves under half a unit are not sent, and pointer_ then keeps the last position that was.
  if (std::fabs(x - pointer_.x) >= 0.5f) {
    pointer_.x = x;
    input.pushMouseMove(pointer_);
  }
}

// Pushes only changes against holding_, steerKey_ and stick_, so it can be called every frame.
// `dx` is the sideways distance to the wanted line in world units, positive to the right; without
// hold the steering goes back to rest.
void clAutoplay::raceByKeys(vr::Input& input, bool hold, float dx) {
  const bool pad = mode_ == Mode::Pad;
  if (hold != holding_) {
    if (pad)
      input.pushPadButton(vr::PadButton::A, hold);
    else
      input.pushKey(vr::Key::Up, hold);
    holding_ = hold;
  }
  // Keys steer a fixed speed: they let go inside a dead band; the stick leans in proportion.
  constexpr float kKeyBand = 0.1f, kStickFull = 0.4f;
  if (pad) {
    float x = hold ? std::clamp(dx / kStickFull, -1.f, 1.f) : 0.f;
    // Rounding to twentieths keeps tiny changes from sending an axis event each frame: a dx of
    // 0.125 gives 0.3125, which is sent as 0.3.
    x = std::round(x * 20.f) / 20.f;
    if (x != stick_) input.pushPadAxis(vr::PadAxis::LeftX, x);
    stick_ = x;
    return;
  }
  const int want = !hold ? 0 : dx > kKeyBand ? 1 : dx < -kKeyBand ? -1 : 0;
  if (want == steerKey_) return;
  // The old key goes up before the new one goes down, so left and right are not held together.
  if (steerKey_ != 0) input.pushKey(steerKey_ < 0 ? vr::Key::Left : vr::Key::Right, false);
  if (want != 0) input.pushKey(want < 0 ? vr::Key::Left : vr::Key::Right, true);
  steerKey_ = want;
}

namespace {

// What the car's contact volume and a bot's box span around their centres, with a margin.
constexpr float kHitHalfX = 0.9f + 0.31f + 0.3f;
// Comes to 2.86 along the track, and the line above to 1.51 across. The first terms repeat
// kBotHalfX and kBotHalfZ, so a change of the bot's box must be made in both places.
constexpr float kHitHalfZ = 1.95f + 0.31f + 0.6f;
// A bot's box and how far its look-ahead reaches.
constexpr float kBotHalfX = 0.9f;
constexpr float kBotHalfZ = 1.95f;
constexpr float kBotLookAhead = 5.f;
// The same for an obstacle's hazard box.
constexpr float kObstacleHalfX = 0.65f + 0.31f + 0.15f;
constexpr float kObstacleHalfZ = 0.65f + 0.31f + 0.4f;
// 120 frames are two seconds at 60 frames per second. plan simulates up to 19 lines over this
// span, so its cost grows directly with the number.
constexpr int kHorizon = 120;  // frames looked ahead
constexpr float kFrame = 0.016f;

// One bot as the planner follows it frame by frame: the same drive and lane rules the bot obeys.
struct BotSim {
  float x, z, stepZ;
  // A sleeping bot stands still until the camera comes within wakeRange.
  bool awake;
  float wakeRange;
  bool weaves;          // eases towards its target edge
  bool choosesLanes;    // still picks new edges
  int chosen, maxChoices;
  float laneClock, laneEvery;
  // 0 stands for the edge at minX, any other value for the one at maxX.
  int targetLane;
};

}  // namespace

// Collects what lies around the car, simulates a set of held lines plus lifting the finger, and
// returns the one with the best score. Without a director or a track width it just holds the
// present line.
clAutoplay::Plan clAutoplay::plan(const clJumper& car) const {
  clEngine* e = clEngine::instance();
  clMaestro* director = e ? e->maestro.get() : nullptr;
  const vr::Vec3 c = car.node().position();
  const float minX = car.trackMinX, maxX = car.trackMaxX, midX = car.trackMiddleX;
  Plan keep{true, c.x};
  // The tutorial's last step asks the player to lift the finger: a person does.
  if (clTutorial::instance.get() && clTutorial::tutorialAchievementStage == 3) return {false, c.x};
  if (!director || maxX <= minX) return keep;

  vr::Vec3 camOffset{0, 0, 0};
  // Bots wake by their distance to the camera, so its present offset from the car is carried along
  // with the simulated car.
  if (clMainCamera* cam = clGameRefs::pMainCamera.script()) camOffset = cam->node().position() - c;

  std::vector<BotSim> bots;
  for (const vr::Ref<clEnemy_A>& ref : director->botList) {
    const clEnemy_A* bot = ref.get();
    if (!bot || bot->currentState != clEnemy_A::STATE_BOT_ACTIVE) continue;
    const vr::Vec3 b = bot->node().position();
    // Bots just behind stay in, since the car can still touch them: with the car at z 100, those
    // from 97.14 to 190 are kept.
    if (b.z < c.z - kHitHalfZ || b.z > c.z + 90.f) continue;
    using B = clEnemy_A::eBotState;
    if (bot->botState != B::DRIVE && bot->botState != B::WAIT_RANGE) continue;
    const clEnemy_A::stBotLanes lanes = bot->mLanes();
    const auto& prof = bot->botProfile;
    BotSim s{};
    s.x = b.x;
    s.z = b.z;
    s.stepZ = prof.motionVector.z * kFrame;
    s.awake = bot->botState == B::DRIVE;
    s.wakeRange = prof.activationRange;
    s.weaves = lanes.changeLane;
    s.chosen = prof.changeLaneCount;
    s.maxChoices = lanes.changeLaneMaxCount;
    // A bot that has used up its choices still eases towards its last edge but picks no new one.
    s.choosesLanes = s.weaves && s.chosen < s.maxChoices;
    s.laneClock = prof.changeLaneElapsedTime;
    s.laneEvery = prof.changeLaneTargetTime;
    s.targetLane = prof.targetLane;
    bots.push_back(s);
  }

  std::vector<vr::Vec3> coins, obstacles;
  // `e` needs no check here: a null engine gives a null director, and that has already returned.
  if (clEnemyFactory* pool = e->enemyFactory.get())
    for (const vr::Ref<clEnemyBase>& ref : pool->enemyArray) {
      const clEnemyBase* a = ref.get();
      if (!a || a->isAvailable) continue;
      const vr::Vec3 p = a->node().position();
      if (a->factoryType == clEnemyFactory::cENEMY_COIN && p.z > c.z && p.z < c.z + 40.f) coins.push_back(p);
      if (a->factoryType == clEnemyFactory::cENEMY_G && a->currentState == 1 && p.z > c.z - kObstacleHalfZ &&
          p.z < c.z + 90.f)
        obstacles.push_back(p);
    }

  // Hostile shots in flight (the boss jeep's): dodged like a bot.
  struct ShotSim {
    vr::Vec3 p, step;
  };
  std::vector<ShotSim> shots;
  if (clEnemyFactory* pool = e->enemyFactory.get())
    for (const vr::Ref<clEnemyBase>& ref : pool->enemyArray) {
      const auto* f = dynamic_cast<const clEnemy_F*>(ref.get());
      if (!f || f->isAvailable || f->factoryType != clEnemyFactory::cENEMY_F || f->currentState != clEnemy_F::STATE_ACTIVE)
        continue;
      shots.push_back({f->node().position(), f->desiredMoveVector * (1.f / 60.f)});
    }

  const bool crashed = car.currentState == clJumper::ePlayerState::CRASH;
  // Simulates one plan; answers the frame of the first contact (kHorizon + 1 for none), the
  // coins it runs through and the closest it comes to a bot alongside.
  struct Outcome {
    int hit;
    int coins;
    float clearance;
  };
  // Works on its own copies of bots and shots, so each plan starts from the same state. Coins and
  // obstacles do not move and are shared.
  auto simulate = [&](const Plan& plan) {
    std::vector<BotSim> sim = bots;
    std::vector<ShotSim> shotSim = shots;
    // A crash lasts 0.8 seconds here: with 0.5 already gone, about 18 frames pass before the plan
    // has an effect.
    float x = c.x, z = c.z, speed = car.speed, crashLeft = crashed ? 0.8f - car.crashElapsedTime : 0.f;
    Outcome out{kHorizon + 1, 0, 99.f};
    std::vector<bool> taken(coins.size(), false);
    for (int f = 1; f <= kHorizon; ++f) {
      if (crashLeft > 0) {
        crashLeft -= 1.f / 60.f;
        speed = speed + (0.1f - speed) * 0.1f;
        if (speed < 0.05f) speed = 0;
      } else if (plan.hold) {
        // Closes a tenth of the gap to the top speed per frame, and jumps to it once within 0.1:
        // with a top speed of 1, 0.5 becomes 0.55 and 0.9 becomes 1.
        speed = speed + 0.1f >= car.maxSpeed ? car.maxSpeed : speed + (car.maxSpeed - speed) * 0.1f;
        x += std::clamp(plan.x - x, -cMAX_STEP / cUNITS_PER_WORLD, cMAX_STEP / cUNITS_PER_WORLD);
      } else {
        speed = speed + (car.minSpeed - speed) * 0.1f;
      }
      z += fullSpeedStep_ * speed;
      const vr::Vec3 cam = vr::Vec3(x, 0, z) + camOffset;
      for (BotSim& b : sim) {
        if (!b.awake) {
          if (vr::Vec3::distance(vr::Vec3(b.x, 0, b.z), cam) < b.wakeRange) b.awake = true;
        } else if (b.z > z) {
          // A bot whose look-ahead meets another bot's box holds back, as the bot does.
          bool held = false;
          // The gap is measured to the other bot's rear edge: one whose centre is 6 ahead leaves
          // 4.05 and holds this one back, one at 7 leaves 5.05 and does not.
          for (const BotSim& o : sim)
            if (&o != &b && std::fabs(o.x - b.x) < kBotHalfX && o.z > b.z && o.z - kBotHalfZ - b.z < kBotLookAhead)
              held = true;
          if (!held) b.z += b.stepZ;
          if (b.choosesLanes) {
            b.laneClock += kFrame;
            if (b.laneClock > b.laneEvery) {
              b.laneClock = 0;
              // Picks the edge on the far side of the middle, so a weaving bot crosses the track.
              b.targetLane = b.x > midX ? 0 : 1;
              b.choosesLanes = ++b.chosen < b.maxChoices;
            }
          }
          if (b.weaves) b.x += ((b.targetLane == 0 ? minX : maxX) - b.x) * 0.05f;
        }
        const float gx = std::fabs(b.x - x), gz = std::fabs(b.z - z);
        if (gz < kHitHalfZ) {
          // Goes below zero on overlap: a sideways distance of 2 leaves 0.49, one of 1 gives
          // -0.51.
          out.clearance = std::min(out.clearance, gx - kHitHalfX);
          if (gx < kHitHalfX && out.hit > kHorizon) out.hit = f;
        }
      }
      for (const vr::Vec3& o : obstacles) {
        const float gx = std::fabs(o.x - x), gz = std::fabs(o.z - z);
        if (gz < kObstacleHalfZ) {
          out.clearance = std::min(out.clearance, gx - kObstacleHalfX);
          if (gx < kObstacleHalfX && out.hit > kHorizon) out.hit = f;
        }
      }
      for (ShotSim& s : shotSim) {
        // Shots move before the test, so they are compared with the car at the same simulated
        // frame.
        s.p += s.step;
        if (out.hit > kHorizon && clEnemy_F::mInsideCar(s.p, {x, c.y, z})) out.hit = f;
        if (std::fabs(s.p.z - z) < kHitHalfZ) out.clearance = std::min(out.clearance, std::fabs(s.p.x - x) - kHitHalfX);
      }
      for (size_t i = 0; i < coins.size(); ++i)
        if (!taken[i] && std::fabs(coins[i].z - z) < 0.8f && std::fabs(coins[i].x - x) < 0.7f) {
          taken[i] = true;
          ++out.coins;
        }
    }
    return out;
  };

  constexpr int kSlots = 17;
  Plan best = keep;
  float bestScore = -1e9f;
  auto consider = [&](const Plan& p) {
    Outcome o = simulate(p);
    // The later the contact, the better: frame 60 gives 480 and frame 120 gives 960, still under
    // the 1000 of a clear line. Clearance beyond 1.5 earns nothing more.
    float score = o.hit > kHorizon ? 1000.f : 8.f * float(o.hit);
    score += 2.f * float(o.coins) + std::min(o.clearance, 1.5f);
    if (p.hold) score -= 0.1f * std::fabs(p.x - c.x);
    // Under fire, a dodge once chosen is kept: flipping sides each frame leaves the car in place.
    if (p.hold && !shots.empty()) score -= 0.5f * std::fabs(p.x - lastPlanX_);
    // A clear run with the finger lifted is left with about 700, so it beats a held line that is
    // hit before about frame 87, worth 8 times the frame.
    if (!p.hold) score -= 300.f;  // hanging back costs time: only when no held line is clear
    // On a tie the plan considered first stays.
    if (score > bestScore) {
      bestScore = score;
      best = p;
    }
  };
  // Spreads the lines evenly from edge to edge, both included: a track from -4 to 4 is tried every
  // 0.5.
  for (int i = 0; i < kSlots; ++i) consider({true, minX + (maxX - minX) * float(i) / float(kSlots - 1)});
  // The car's own x seldom falls on one of those lines, so staying put is tried as well.
  consider(keep);
  consider({false, c.x});
  lastPlanX_ = best.x;
  return best;
}
