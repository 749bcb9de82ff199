/*
 * Connects a named notification to the browser. The observer is added in onStart and removed in
 * onDestroy under the same name, and the address is read at each notification, so settings applied
 * after the start are used.
 */
#include "services/privacy_policy.h"

#include "platform/base/log.h"
#include "platform/device/browser.h"
#include "services/service_settings.h"
#include "core/notification_center.h"

void clPrivacyPolicy::declare(vr::TypeBuilder<clPrivacyPolicy>& t) {
  t.handler<&clPrivacyPolicy::NTF_PRIVACY_POLICY>(cNTF_PRIVACY_POLICY);
}

void clPrivacyPolicy::onStart() { clNotificationCenter::AddObserver(this, cNTF_PRIVACY_POLICY); }

void clPrivacyPolicy::onDestroy() { clNotificationCenter::RemoveObserver(this, cNTF_PRIVACY_POLICY); }

void clPrivacyPolicy::NTF_PRIVACY_POLICY() {
  const std::string& url = clServiceSettings::mPrivacyPolicyUrl();
  if (url.empty()) {
    vr::logLine("WARNING: clPrivacyPolicy: no privacyPolicyUrl setting; nothing to open");
    return;
  }
  vr::openInBrowser(url);
}
