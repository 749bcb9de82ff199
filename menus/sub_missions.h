#pragma once
// The missions page (menu index 6): one row per mission chain with its next goal, a progress
// bar, the reward and a collect button once the goal is reached (or "done" when the chain is
// through). Collecting pays the reward once and moves the row to the chain's next goal.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/loc_strings.h"
#include "menus/sub_simple_page.h"
#include "platform/scene/handle.h"
#include "progress/missions.h"

namespace vr {
class SpriteRenderer;
class TextLabel;
}  // namespace vr
class clMenuTouchComponent;
class clNotification;

// The references of one row (authored).
struct stMissionRow {
  vr::NodeRef root;
  vr::Ref<vr::TextLabel> goal, progress, reward, collectText, done;
  vr::Ref<vr::SpriteRenderer> bar;  // the fill, from its left end
  vr::Ref<clMenuTouchComponent> collect;
  static void declareFields(vr::RecordFields<stMissionRow>& f);
};

class clSubMissions : public clSubSimplePage {
  VR_TYPE(clSubMissions, clSubSimplePage)

 public:
  struct Texts {
    using T = clLocStrings::tTextTable;
    static constexpr T cCOLLECT = {"COLLECT", "RECOLHER", "COLETAR", "RECOGER", "PRENDRE", "领取"};
    static constexpr T cDONE = {"Done!", "Feito!", "Feito!", "¡Hecho!", "Fait !", "完成！"};
    // One per goal kind; "{0}" stands for the goal's figure.
    static constexpr std::array<T, kMISSION_GOAL_COUNT> cGOALS = {{
        {"Win {0} races", "Vence {0} corridas", "Vença {0} corridas", "Gana {0} carreras", "Gagne {0} courses",
         "赢得 {0} 场比赛"},
        {"Collect {0} gold in races", "Apanha {0} moedas em corridas", "Pegue {0} moedas em corridas",
         "Recoge {0} monedas en carreras", "Ramasse {0} pièces en course", "在比赛中收集 {0} 金币"},
        {"Buy {0} upgrades", "Compra {0} melhorias", "Compre {0} melhorias", "Compra {0} mejoras",
         "Achète {0} améliorations", "购买 {0} 次升级"},
        {"Own {0} cars", "Tem {0} carros", "Tenha {0} carros", "Ten {0} coches", "Possède {0} voitures",
         "拥有 {0} 辆车"},
        {"Unlock {0} achievements", "Desbloqueia {0} conquistas", "Desbloqueie {0} conquistas",
         "Desbloquea {0} logros", "Débloque {0} succès", "解锁 {0} 项成就"},
    }};
  };

  static void declare(vr::TypeBuilder<clSubMissions>& t);

  // ---- authored ----
  std::vector<stMissionRow> rows;
  vr::Ref<vr::TextLabel> txtMoney;
  int32_t collectSoundID = 9;

  // ---- state (tests) ----
  const std::vector<stMissionChain>& mChains() const { return chains; }
  const stMissionRecord& mRecord() const { return record; }
  // Collects row `aIdx`'s reward; what was paid (0 when it was not ready).
  int64_t mCollect(size_t aIdx);

  void RegisterObservers() override;
  void UnRegisterObservers() override;
  // A row's collect button; its data is the row's index.
  void NTF_MISSION_COLLECT(const clNotification& aNote);

 protected:
  void onStart() override;

 private:
  void mRefresh();

  std::vector<stMissionChain> chains;
  stMissionRecord record;
};
