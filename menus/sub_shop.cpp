/*
 * Shows the catalogue's cars in a carousel and lets the player buy or select the one in front.
 * onStart loads the cars, builds their blocks in the same order, so that a carousel index is also
 * an index into cars, and moves to the selected car. From then on onUpdate compares the carousel's
 * active index with shownCar and calls mRefresh when they differ, which covers swipes and arrow
 * steps alike. Buying and selecting go through clCarShop with the player's profile and call
 * mRefresh themselves, because the front car stays the same.
 */
#include "menus/sub_shop.h"

#include <algorithm>
#include <cmath>

#include "ui/menu_shaker.h"
#include "ui/menu_support.h"
#include "ui/menu_touch_component.h"
#include "ui/swipe_control.h"
#include "platform/base/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "progress/car_shop.h"
#include "progress/profile_manager.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "services/sound_manager.h"
#include "core/aux_functions.h"
#include "core/game_refs.h"
#include "core/notification_center.h"

namespace {

// Registering and unregistering both walk this list, so they stay matched. A name added here also
// needs a handler in declare.
constexpr const char* kObserved[] = {"NTF_SHOP_BUY", "NTF_SHOP_SELECT", "NTF_SHOP_PREV", "NTF_SHOP_NEXT"};

void write(const vr::Ref<vr::TextLabel>& aLabel, std::string_view aText) {
  if (vr::TextLabel* l = aLabel.get()) l->setText(aText);
}
void show(vr::SceneNode* aNode, bool aOn) {
  if (aNode) aNode->setActive(aOn);
}
void showButton(const vr::Ref<clMenuTouchComponent>& aButton, bool aOn) {
  if (clMenuTouchComponent* b = aButton.get()) {
    b->node().setActive(aOn);
    b->SetInputEnabled(aOn);
  }
}
// Puts aValue in place of the first "{0}", which is 3 characters long: cCOUNT in English with "3"
// gives "3 of 25". A text without the mark comes back unchanged.
std::string with(const clLocStrings::tTextTable& aTable, const std::string& aValue) {
  std::string s(clLocStrings::mGet(aTable));
  const size_t at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, aValue);
  return s;
}
// Goes down through the children, so the parts inside a stand or a car body get the layer too.
void setLayerBelow(vr::SceneNode* aNode, int aLayer) {
  if (!aNode) return;
  aNode->setLayer(aLayer);
  for (vr::SceneNode* c : aNode->children()) setLayerBelow(c, aLayer);
}
clProfileManager* profile() { return clGameRefs::pProfileManager.get(); }
// Has to equal the initial value of priceX in the header: mRefresh compares the two exactly to
// tell whether the label's place has been taken yet.
constexpr float kUnset = -1e9f;

}  // namespace

void clSubShop::declare(vr::TypeBuilder<clSubShop>& t) {
  t.field<&clSubShop::carousel>("carousel")
      .field<&clSubShop::txtMoney>("txtMoney")
      .field<&clSubShop::txtName>("txtName")
      .field<&clSubShop::txtKind>("txtKind")
      .field<&clSubShop::txtPrice>("txtPrice")
      .field<&clSubShop::txtMessage>("txtMessage")
      .field<&clSubShop::txtCount>("txtCount")
      .field<&clSubShop::txtBtnBuy>("txtBtnBuy")
      .field<&clSubShop::txtBtnSelect>("txtBtnSelect")
      .field<&clSubShop::icoPrice>("icoPrice")
      .field<&clSubShop::tcBtnBuy>("tcBtnBuy")
      .field<&clSubShop::tcBtnSelect>("tcBtnSelect")
      .field<&clSubShop::tcBtnPrev>("tcBtnPrev")
      .field<&clSubShop::tcBtnNext>("tcBtnNext")
      .field<&clSubShop::shBuyButton>("shBuyButton")
      .field<&clSubShop::standPrefab>("standPrefab")
      .field<&clSubShop::standOffset>("standOffset")
      .field<&clSubShop::standTilt>("standTilt")
      .field<&clSubShop::selectColor>("selectColor")
      .field<&clSubShop::selectedColor>("selectedColor")
      .field<&clSubShop::turnSpeed>("turnSpeed")
      .field<&clSubShop::carScale>("carScale")
      .field<&clSubShop::messageSeconds>("messageSeconds")
      .field<&clSubShop::buySoundID>("buySoundID")
      .field<&clSubShop::selectSoundID>("selectSoundID")
      .field<&clSubShop::refusedSoundID>("refusedSoundID")
      .field<&clSubShop::stepSoundID>("stepSoundID");
  t.handler<&clSubShop::NTF_SHOP_BUY>("NTF_SHOP_BUY")
      .handler<&clSubShop::NTF_SHOP_SELECT>("NTF_SHOP_SELECT")
      .handler<&clSubShop::NTF_SHOP_PREV>("NTF_SHOP_PREV")
      .handler<&clSubShop::NTF_SHOP_NEXT>("NTF_SHOP_NEXT");
}

void clSubShop::onStart() {
  cars = clShopCatalogue::mLoad();
  if (!carousel) vr::logLine("WARNING: clSubShop: the page " + node().name() + " has no carousel; no car is shown");
  // The blocks have to exist before the carousel can be snapped to one of them below.
  mBuildBlocks();
  write(txtBtnBuy, clLocStrings::mGet(Texts::cBUY));
  const clProfileManager* p = profile();
  const int32_t selected = p ? clCarShop::mSelectedCar(*p, int32_t(cars.size())) : 0;
  if (clSwipeControl* c = carousel.get()) {
    c->SnapToBlockIndex(selected);
    // Set along with the snap, before mRefresh asks the carousel which car is in front.
    c->activeIndex = selected;
  }
  mRefresh();
}

void clSubShop::mBuildBlocks() {
  clSwipeControl* c = carousel.get();
  if (!c) return;
  const int menuLayer = vr::Layers::nameToLayer("MenuCamera");
  for (size_t i = 0; i < cars.size(); ++i) {
    clSwipeControlBlock* block = c->AppendBlock();
    // Stops instead of skipping: a skipped car would shift the later blocks against their indices
    // in cars.
    if (!block) break;
    vr::SceneNode* stand = vr::instantiate(standPrefab, &block->node());
    vr::SceneNode* turntable = stand ? stand->findChild("Turntable") : nullptr;
    if (!turntable) {
      vr::logLine("WARNING: clSubShop: no stand with a turntable ('" + standPrefab.path() + "'); the cars stand on nothing");
      // Without a turntable the body hangs on the stand, or on the block itself when there is no
      // stand, so the car still shows.
      turntable = stand ? stand : &block->node();
    }
    if (stand) {
      stand->setLocalPosition(standOffset);
      stand->setLocalRotation(vr::Quat::euler(standTilt, 0, 0));
    }
    turntables.emplace_back(turntable);
    if (vr::SceneNode* body = vr::instantiate(cars[i].body, turntable)) {
      body->setLocalPosition({0, 0, 0});
      body->setLocalRotation(vr::Quat::identity());
      body->setLocalScale({carScale, carScale, carScale});
    } else {
      vr::logLine("WARNING: clSubShop: car " + std::to_string(i) + " has no body to show");
    }
    // Comes last, once the stand and the body are in the block, because the walk reaches just the
    // nodes already attached.
    setLayerBelow(&block->node(), menuLayer);
  }
}

int32_t clSubShop::mShownCar() const { return shownCar; }

void clSubShop::onUpdate() {
  const float dt = clMenuSupport::frameStep();
  // The remainder keeps the angle from growing without end and losing precision. At 40 degrees per
  // second, 350 degrees and a step of half a second give 370, kept as 10.
  turnAngle = std::fmod(turnAngle + turnSpeed * dt, 360.f);
  const vr::Quat spin = vr::Quat::euler(0, turnAngle, 0);
  // The turntables share one angle, so a car that comes to the front is already turning in time
  // with the others.
  for (const vr::NodeRef& t : turntables)
    if (vr::SceneNode* n = t.get()) n->setLocalRotation(spin);
  // A messageLeft of 0 or less means no message is waiting to be cleared, so the label is written
  // once when the time runs out and not on later frames.
  if (messageLeft > 0) {
    messageLeft -= dt;
    if (messageLeft <= 0) write(txtMessage, "");
  }
  const clSwipeControl* c = carousel.get();
  const int32_t front = c && !cars.empty() ? c->GetActiveIndex() : -1;
  if (front != shownCar) mRefresh();
}

void clSubShop::mRefresh() {
  const clSwipeControl* c = carousel.get();
  shownCar = c && !cars.empty() ? c->GetActiveIndex() : -1;
  clProfileManager* p = profile();
  write(txtMoney, clAuxFunctions::mFormatValue(p ? p->mGetShopTokens() : 0));
  // The money above is shown even without a car. Below this point shownCar is used as an index, so
  // an index outside cars has to leave here, with both buttons off.
  if (shownCar < 0 || size_t(shownCar) >= cars.size()) {
    showButton(tcBtnBuy, false);
    showButton(tcBtnSelect, false);
    return;
  }
  const stShopCar& car = cars[size_t(shownCar)];
  // Without a profile no car counts as owned, and since selected needs owned, *p is not reached
  // with a null profile.
  const bool owned = p && p->mGetShopPurchaseState(shownCar);
  const bool selected = owned && clCarShop::mSelectedCar(*p, int32_t(cars.size())) == shownCar;
  write(txtName, car.name);
  // A kind outside the table falls back to entry 0: with 10 entries, kind 12 or -1 reads "Coupe"
  // in English.
  const size_t kind = car.kind >= 0 && size_t(car.kind) < Texts::cKINDS.size() ? size_t(car.kind) : 0;
  write(txtKind, clLocStrings::mGet(Texts::cKINDS[kind]));
  write(txtCount, with(Texts::cCOUNT, std::to_string(shownCar + 1)));
  write(txtPrice, owned ? std::string(clLocStrings::mGet(Texts::cOWNED)) : clAuxFunctions::mFormatValue(car.price));
  // The authored x is remembered before it is first overwritten. If an owned car were shown first,
  // the 0 written for it would otherwise be taken as the place for prices.
  if (vr::TextLabel* l = txtPrice.get()) {
    // A price reads from its coin; "owned" stands alone in the middle.
    if (priceX == kUnset) priceX = l->node().localPosition().x;
    vr::Vec3 at = l->node().localPosition();
    at.x = owned ? 0.f : priceX;
    l->node().setLocalPosition(at);
    l->setAlignment(owned ? vr::TextStyle::Align::Center : vr::TextStyle::Align::Left);
  }
  show(icoPrice.get(), !owned);
  showButton(tcBtnBuy, !owned);
  showButton(tcBtnSelect, owned && !selected);
  // The selected car keeps its button, greyed and quiet, so the page says which one races.
  if (clMenuTouchComponent* b = tcBtnSelect.get()) {
    // Brings back the button that showButton has just hidden for the selected car, but leaves its
    // input off.
    if (selected) {
      b->node().setActive(true);
      b->SetInputEnabled(false);
    }
    if (auto* sprite = b->node().getComponent<vr::SpriteRenderer>()) sprite->color = selected ? selectedColor : selectColor;
  }
  write(txtBtnSelect, clLocStrings::mGet(selected ? Texts::cSELECTED : Texts::cSELECT));
  // The arrows vanish at the ends: with 25 cars, index 0 hides the left one and index 24 the right
  // one, as 24 + 1 is not below 25.
  showButton(tcBtnPrev, shownCar > 0);
  showButton(tcBtnNext, size_t(shownCar) + 1 < cars.size());
}

// Tries the purchase through clCarShop and turns its answer into what the player sees and hears.
// Only a shortage of gold gets a message; the other refusals just return false.
bool clSubShop::mBuyShown() {
  clProfileManager* p = profile();
  if (!p || shownCar < 0) return false;
  const clCarShop::eBuy r = clCarShop::mBuy(*p, cars, shownCar);
  if (r == clCarShop::eBuy::NotEnoughGold) {
    // What is still lacking: a price of 500 with 420 tokens leaves 80, which goes into the
    // message.
    const int64_t missing = cars[size_t(shownCar)].price - p->mGetShopTokens();
    write(txtMessage, with(Texts::cSHORT, clAuxFunctions::mFormatValue(missing)));
    messageLeft = messageSeconds;
    if (clMenuShaker* s = shBuyButton.get()) s->StartShaking();
    mPlaySound(refusedSoundID);
    return false;
  }
  if (r != clCarShop::eBuy::Bought) return false;
  // Takes away an earlier refusal that may still be on screen, and its timer with it.
  write(txtMessage, "");
  messageLeft = 0;
  mPlaySound(buySoundID);
  // onUpdate would not do this, since the same car stays in front; the money and the buttons would
  // keep showing the state before the purchase.
  mRefresh();
  return true;
}

bool clSubShop::mSelectShown() {
  clProfileManager* p = profile();
  // mSelect stands last because it makes the change itself, and so runs only with a profile and a
  // car in front.
  if (!p || shownCar < 0 || !clCarShop::mSelect(*p, cars, shownCar)) return false;
  // The race waiting behind the menus was built with the car selected before.
  if (clEngine* e = clEngine::instance())
    if (clJumper* car = e->jumper.get()) car->mApplyShopLook();
  mPlaySound(selectSoundID);
  mRefresh();
  return true;
}

// Asks the carousel to travel to a neighbouring car. shownCar is left alone here; it follows in
// onUpdate once the active index changes.
void clSubShop::mStep(int32_t aBy) {
  clSwipeControl* c = carousel.get();
  if (!c || cars.empty()) return;
  // The clamp turns a step past either end into a step to the same car: from index 0, a step of -1
  // gives 0 again, and the method leaves without a sound.
  const int32_t to = std::clamp(shownCar + aBy, 0, int32_t(cars.size()) - 1);
  if (to == shownCar) return;
  c->TravelToBlockIndex(to);
  mPlaySound(stepSoundID);
}

void clSubShop::mPlaySound(int32_t aIdx) const {
  if (clSoundManager* s = clGameRefs::pSoundManager.get()) s->mPlaySound(aIdx, false);
}

void clSubShop::RegisterObservers() {
  // The base class adds the back button's notification, which this override would otherwise drop.
  clSubSimplePage::RegisterObservers();
  for (const char* name : kObserved) clNotificationCenter::AddObserver(this, name);
}

void clSubShop::UnRegisterObservers() {
  clSubSimplePage::UnRegisterObservers();
  for (const char* name : kObserved) clNotificationCenter::RemoveObserver(this, name);
}

// The result can be ignored, because mBuyShown reports a lack of gold on screen by itself.
void clSubShop::NTF_SHOP_BUY() { mBuyShown(); }
void clSubShop::NTF_SHOP_SELECT() { mSelectShown(); }
void clSubShop::NTF_SHOP_PREV() { mStep(-1); }
void clSubShop::NTF_SHOP_NEXT() { mStep(1); }
