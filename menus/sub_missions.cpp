/*
 * Runs the missions page from two pieces of state loaded once in onStart: the mission chains and
 * the player's record. mRefresh redraws every row from them together with freshly taken counts. A
 * collect button posts one shared message carrying its row index; the handler passes that index to
 * mCollect, which has clMissions pay the reward and then redraws the page. Row i always shows
 * chain i, so the order of the authored rows decides where each mission appears.
 */
#include "menus/sub_missions.h"

#include <algorithm>

#include "menus/mission_counts.h"
#include "ui/menu_touch_component.h"
#include "platform/base/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "progress/profile_manager.h"
#include "services/sound_manager.h"
#include "core/aux_functions.h"
#include "core/game_refs.h"
#include "core/name_table.h"
#include "core/notification.h"
#include "core/notification_center.h"

namespace {
constexpr const char* kNTF_MISSION_COLLECT = "NTF_MISSION_COLLECT";

// An unset label is skipped, so a row can leave out texts it has no room for.
void write(const vr::Ref<vr::TextLabel>& aLabel, std::string_view aText) {
  if (vr::TextLabel* l = aLabel.get()) l->setText(aText);
}
// Fills the first "{0}" only: "Win {0} races" with "10" gives "Win 10 races". A text without the
// placeholder comes back unchanged.
std::string with(const clLocStrings::tTextTable& aTable, const std::string& aValue) {
  std::string s(clLocStrings::mGet(aTable));
  const size_t at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, aValue);
  return s;
}
}  // namespace

void stMissionRow::declareFields(vr::RecordFields<stMissionRow>& f) {
  f.add<&stMissionRow::root>("root");
  f.add<&stMissionRow::goal>("goal");
  f.add<&stMissionRow::progress>("progress");
  f.add<&stMissionRow::reward>("reward");
  f.add<&stMissionRow::collectText>("collectText");
  f.add<&stMissionRow::done>("done");
  f.add<&stMissionRow::bar>("bar");
  f.add<&stMissionRow::collect>("collect");
}

void clSubMissions::declare(vr::TypeBuilder<clSubMissions>& t) {
  t.field<&clSubMissions::rows>("rows")
      .field<&clSubMissions::txtMoney>("txtMoney")
      .field<&clSubMissions::collectSoundID>("collectSoundID");
  // RegisterObservers hands the notification centre only the name, so the method that answers it
  // is bound here.
  t.handler<&clSubMissions::NTF_MISSION_COLLECT>(kNTF_MISSION_COLLECT);
}

void clSubMissions::onStart() {
  chains = clMissionTable::mLoad();
  record = clMissionFile::mLoad(clMissionCounts::mFolder());
  // Only a surplus of chains is reported. Surplus rows are normal and are hidden by mRefresh.
  if (chains.size() > rows.size())
    vr::logLine("WARNING: clSubMissions: " + std::to_string(chains.size()) + " missions but " +
                std::to_string(rows.size()) + " rows; the last ones are not shown");
  for (size_t i = 0; i < rows.size(); ++i)
    if (clMenuTouchComponent* b = rows[i].collect.get()) {
      b->touchUpNotification = kNTF_MISSION_COLLECT;
      // All rows post the same message, so the index, sent as text, is what tells them apart when
      // NTF_MISSION_COLLECT reads it back.
      b->touchNotificationHash = std::to_string(i);
    }
  mRefresh();
}

void clSubMissions::mRefresh() {
  const clProfileManager* p = clGameRefs::pProfileManager.get();
  write(txtMoney, clAuxFunctions::mFormatValue(p ? p->mGetShopTokens() : 0));
  // Taken once before the loop, so all rows are judged against the same figures.
  const stMissionCounts counts = clMissionCounts::mNow(record);
  for (size_t i = 0; i < rows.size(); ++i) {
    const stMissionRow& row = rows[i];
    vr::SceneNode* root = row.root.get();
    if (i >= chains.size()) {
      if (root) root->setActive(false);
      continue;
    }
    // Needed as well as the hiding above, since a root may have been authored inactive.
    if (root) root->setActive(true);
    const stMissionChain& c = chains[i];
    const int32_t step = clMissions::mCurrentStep(chains, record, i);
    const bool through = step < 0;
    // A chain that is through shows its last goal, full.
    const size_t shown = through ? c.targets.size() - 1 : size_t(step);
    const int64_t target = c.targets.empty() ? 0 : c.targets[shown];
    // Collected gold is kept as a running total in the record; the other goals are looked up in
    // the counts.
    const int64_t figure = c.goal == eMissionGoal::GOLD_COLLECTED ? record.goldCollected : counts.of(c.goal);
    // Keeps an unexpected goal kind inside cGOALS; it then shows the last text instead of reading
    // past the table.
    const size_t kind = std::clamp<size_t>(size_t(c.goal), 0, Texts::cGOALS.size() - 1);
    write(row.goal, with(Texts::cGOALS[kind], clAuxFunctions::mFormatValue(target)));
    // A figure of 12 against a target of 10 shows as 10 / 10. A finished chain shows its target
    // whatever the current figure is.
    const int64_t capped = through ? target : std::min(figure, target);
    write(row.progress, clAuxFunctions::mFormatValue(capped) + " / " + clAuxFunctions::mFormatValue(target));
    write(row.reward, c.rewards.empty() ? "" : "+" + clAuxFunctions::mFormatValue(c.rewards[shown]));
    if (vr::SpriteRenderer* bar = row.bar.get()) {
      // A target of zero counts as full, which also avoids dividing by zero. 3 of 4 gives 0.75.
      const float share = target > 0 ? float(double(capped) / double(target)) : 1.f;
      vr::Vec3 s = bar->node().localScale();
      // The x scale never reaches zero: 0 of 10 gives 0.001, an all but invisible bar.
      s.x = std::max(0.001f, share);
      bar->node().setLocalScale(s);
    }
    const bool ready = clMissions::mReady(chains, record, counts, i);
    if (clMenuTouchComponent* b = row.collect.get()) {
      b->node().setActive(ready);
      b->SetInputEnabled(ready);
    }
    write(row.collectText, clLocStrings::mGet(Texts::cCOLLECT));
    if (vr::TextLabel* d = row.done.get()) {
      d->node().setActive(through);
      d->setText(clLocStrings::mGet(Texts::cDONE));
    }
  }
}

// Pays through clMissions, which gets the record and the save folder, and plays the sound only if
// something was paid. The page is redrawn even when nothing was, so a button that was out of date
// corrects itself.
int64_t clSubMissions::mCollect(size_t aIdx) {
  clProfileManager* p = clGameRefs::pProfileManager.get();
  if (!p) return 0;
  const int64_t paid =
      clMissions::mCollect(*p, chains, record, clMissionCounts::mNow(record), aIdx, clMissionCounts::mFolder());
  if (paid > 0)
    if (clSoundManager* s = clGameRefs::pSoundManager.get()) s->mPlaySound(collectSoundID, false);
  mRefresh();
  return paid;
}

void clSubMissions::NTF_MISSION_COLLECT(const clNotification& aNote) {
  const std::optional<int32_t> idx = aNote.pData ? aNote.pData->getInt(clMenuTouchComponent::HASHTABLE_STR) : std::nullopt;
  // The sign is checked before the cast to size_t, where -1 would turn into a huge index.
  if (!idx || *idx < 0) {
    vr::logLine("WARNING: clSubMissions: a collect press without its row");
    return;
  }
  mCollect(size_t(*idx));
}

void clSubMissions::RegisterObservers() {
  // The base page has observers of its own, so both overrides must keep calling it.
  clSubSimplePage::RegisterObservers();
  clNotificationCenter::AddObserver(this, kNTF_MISSION_COLLECT);
}

void clSubMissions::UnRegisterObservers() {
  clSubSimplePage::UnRegisterObservers();
  clNotificationCenter::RemoveObserver(this, kNTF_MISSION_COLLECT);
}
