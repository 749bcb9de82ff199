#pragma once
// Opens the privacy policy's web page (the setting "privacyPolicyUrl") in the system browser
// when "NTF_PRIVACY_POLICY" is posted. Observes from its first frame until it is removed.
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

class clPrivacyPolicy : public vr::Behaviour {
  VR_TYPE(clPrivacyPolicy, vr::Behaviour)

 public:
  static constexpr const char* cNTF_PRIVACY_POLICY = "NTF_PRIVACY_POLICY";
  void NTF_PRIVACY_POLICY();
  static void declare(vr::TypeBuilder<clPrivacyPolicy>& t);

 protected:
  void onStart() override;
  void onDestroy() override;
};
