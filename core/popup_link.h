#pragma once
// The popup manager as the lower layers reach it (the idle manager asks it for its boxes). It
// lives under the menu manager's node; the menu layer implements this next to its behaviour.
#include <cstdint>
#include <string>

class clPopupLink {
 public:
  virtual ~clPopupLink() = default;
  // As the popup manager's requests: the new box's id, or -1.
  virtual int32_t RequestPopupYesNo(int32_t typeID, const std::string& caption, const std::string& message,
                                    const std::string& btnAText, const std::string& btnBText,
                                    const std::string& resultNotification, bool withShadow) = 0;
  virtual int32_t RequestPopupNoButtons(int32_t typeID, const std::string& caption, const std::string& message,
                                        const std::string& resultNotification, bool autoDismiss,
                                        float autoDismissAfterElapsedTime) = 0;
  virtual bool RequestDismissPopUp(int32_t theID) = 0;
};

namespace popup_links {
// The popup manager under the registered menu manager (or the scene's node "MenuManager"), or
// null when there is none.
clPopupLink* popups();
}  // namespace popup_links
