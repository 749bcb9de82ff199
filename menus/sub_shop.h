#pragma once
// The car shop (menu index 5): a carousel of the catalogue's cars, each turning on its stand,
// with the name, the kind and the price (or "owned" / "selected") of the car in the middle, a
// buy button for a car not owned and a select button for an owned one. A purchase the money
// does not cover is refused on screen (the button shakes, a sound, a line saying how much is
// missing) and changes nothing. Arrows beside the carousel step through it like a swipe.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/loc_strings.h"
#include "menus/sub_simple_page.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "progress/shop_catalogue.h"

namespace vr {
class TextLabel;
class SceneNode;
}  // namespace vr
class clMenuShaker;
class clMenuTouchComponent;
class clSwipeControl;

class clSubShop : public clSubSimplePage {
  VR_TYPE(clSubShop, clSubSimplePage)

 public:
  struct Texts {
    using T = clLocStrings::tTextTable;
    static constexpr T cBUY = {"BUY", "COMPRAR", "COMPRAR", "COMPRAR", "ACHETER", "购买"};
    static constexpr T cSELECT = {"SELECT", "ESCOLHER", "ESCOLHER", "ELEGIR", "CHOISIR", "选择"};
    static constexpr T cSELECTED = {"SELECTED", "ESCOLHIDO", "ESCOLHIDO", "ELEGIDO", "CHOISI", "已选择"};
    static constexpr T cOWNED = {"Owned", "Teu", "Seu", "Tuyo", "À toi", "已拥有"};
    static constexpr T cSHORT = {"You need {0} more gold.", "Faltam-te {0} moedas.", "Faltam {0} moedas.",
                                 "Te faltan {0} monedas.",  "Il te manque {0} pièces.", "还差 {0} 金币。"};
    static constexpr T cCOUNT = {"{0} of 25", "{0} de 25", "{0} de 25", "{0} de 25", "{0} sur 25", "第 {0} / 25"};
    static constexpr std::array<T, 10> cKINDS = {{
        {"Coupe", "Coupé", "Cupê", "Cupé", "Coupé", "轿跑车"},
        {"Hatchback", "Utilitário", "Hatch", "Compacto", "Citadine", "掀背车"},
        {"Taxi", "Táxi", "Táxi", "Taxi", "Taxi", "出租车"},
        {"Pickup", "Pick-up", "Picape", "Camioneta", "Pick-up", "皮卡"},
        {"Van", "Carrinha", "Van", "Furgoneta", "Fourgon", "厢式车"},
        {"Patrol car", "Carro-patrulha", "Viatura", "Patrulla", "Voiture de patrouille", "巡逻车"},
        {"Buggy", "Buggy", "Bugue", "Buggy", "Buggy", "沙滩车"},
        {"Off-roader", "Todo-o-terreno", "Utilitário 4x4", "Todoterreno", "Tout-terrain", "越野车"},
        {"Sports car", "Desportivo", "Esportivo", "Deportivo", "Sportive", "跑车"},
        {"Racer", "Monolugar", "Monoposto", "Monoplaza", "Monoplace", "赛车"},
    }};
  };

  static void declare(vr::TypeBuilder<clSubShop>& t);

  // ---- authored ----
  vr::Ref<clSwipeControl> carousel;
  vr::Ref<vr::TextLabel> txtMoney, txtName, txtKind, txtPrice, txtMessage, txtCount;
  vr::Ref<vr::TextLabel> txtBtnBuy, txtBtnSelect;
  vr::NodeRef icoPrice;  // the coin before the price, shown with a price only
  vr::Ref<clMenuTouchComponent> tcBtnBuy, tcBtnSelect, tcBtnPrev, tcBtnNext;
  vr::Ref<clMenuShaker> shBuyButton;
  vr::NodeTemplate standPrefab{"Game/Shop/Stand"};  // a disc with a child "Turntable"
  vr::Vec3 standOffset{0, -0.5f, -2.5f};             // in its block: in front of the page
  float standTilt = -24;      // degrees about x: negative leans the stand's top towards the camera
  vr::Rgba selectColor{0.25f, 0.72f, 0.38f, 1}, selectedColor{0.38f, 0.42f, 0.52f, 1};
  float turnSpeed = 40;         // degrees per second of the car in front
  float carScale = 0.62f;       // of the body on its stand
  float messageSeconds = 2.5f;  // how long a refusal stays
  int32_t buySoundID = 10;
  int32_t selectSoundID = 9;
  int32_t refusedSoundID = 12;
  int32_t stepSoundID = 0;

  // ---- state (read by tests and the autoplay) ----
  // The car in front of the carousel (-1 without cars).
  int32_t mShownCar() const;
  const std::vector<stShopCar>& mCars() const { return cars; }

  // Buys / selects the car in front; false when refused.
  bool mBuyShown();
  bool mSelectShown();

  void RegisterObservers() override;
  void UnRegisterObservers() override;

  void NTF_SHOP_BUY();
  void NTF_SHOP_SELECT();
  void NTF_SHOP_PREV();
  void NTF_SHOP_NEXT();

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  // One block per car: a stand with the car's body on a turntable, all on the menu layer.
  void mBuildBlocks();
  // Texts and buttons for the car in front.
  void mRefresh();
  void mStep(int32_t aBy);
  void mPlaySound(int32_t aIdx) const;

  std::vector<stShopCar> cars;
  std::vector<vr::NodeRef> turntables;
  int32_t shownCar = -1;
  float messageLeft = 0;
  float turnAngle = 0;
  float priceX = -1e9f;  // the price label's authored place, taken at the first refresh
};
