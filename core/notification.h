#pragma once
// The record of one posted message, handed to every handler of the message's name. Handlers
// use it during their call only: the name and the data belong to the poster.
#include <string_view>

#include "core/name_table.h"

namespace vr {
class Component;
}

class clNotification {
 public:
  clNotification(vr::Component* aSender, std::string_view aName) : pSender(aSender), pName(aName) {}
  clNotification(vr::Component* aSender, std::string_view aName, const NameTable* aData)
      : pSender(aSender), pName(aName), pData(aData) {}

  vr::Component* pSender = nullptr;  // the behaviour that posted, or null
  std::string_view pName;            // the message name, also the name of the handler
  const NameTable* pData = nullptr;  // the payload, or null
};
