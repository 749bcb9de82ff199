#include "core/flow_links.h"

#include "core/game_refs.h"

clGameFlowLink* shell_links::gameFlow() {
  return dynamic_cast<clGameFlowLink*>(clGameRefs::pGameManager.getBase());
}
