/*
 * Plays the part of a consent service by following a script. Requests read the outcome from the
 * shared AdScript, log it and hand the listener's callback to DeviceEvents::post instead of
 * calling it directly. The usual path is a consent update, then building a form, loading it and
 * showing it. Showing needs the posted load event to have run, because that event is what marks
 * the form as loaded.
 */
#include "platform/device/ad_consent.h"

#include <cctype>

#include "platform/base/log.h"
#include "platform/device/device_events.h"

namespace vr::ads {

namespace {
void say(const std::string& what) { logLine("ConsentManager (stand-in): " + what); }
}  // namespace

// One script serves the manager and every form; a change to it affects later requests, while
// events already posted keep the outcome they were given.
AdScript& adScript() {
  static AdScript script;
  return script;
}

const char* shouldShowName(ShouldShow v) {
  switch (v) {
    case ShouldShow::True: return "TRUE";
    case ShouldShow::False: return "FALSE";
    default: return "UNKNOWN";
  }
}

const char* consentStatusName(ConsentStatus v) {
  switch (v) {
    case ConsentStatus::NonPersonalized: return "NON_PERSONALIZED";
    case ConsentStatus::PartlyPersonalized: return "PARTLY_PERSONALIZED";
    case ConsentStatus::Personalized: return "PERSONALIZED";
    default: return "UNKNOWN";
  }
}

const char* consentZoneName(ConsentZone v) {
  switch (v) {
    case ConsentZone::None: return "NONE";
    case ConsentZone::GDPR: return "GDPR";
    case ConsentZone::CCPA: return "CCPA";
    default: return "UNKNOWN";
  }
}

bool isValidAppKey(const std::string& key) {
  if (key.size() != 48) return false;
  // Read as unsigned char because isxdigit is undefined for negative values.
  for (unsigned char c : key)
    if (!std::isxdigit(c)) return false;
  return true;
}

ConsentManager& ConsentManager::instance() {
  static ConsentManager manager;
  return manager;
}

void ConsentManager::requestConsentInfoUpdate(const std::string& appKey, ConsentInfoListener* listener) {
  // A newer request replaces the listener. Posted events look at listener_ when they run, so an
  // earlier request's result goes to whichever listener is set by then, or to none after forget.
  listener_ = listener;
  const AdScript& s = adScript();
  if (!isValidAppKey(appKey)) {
    say("consent update refused: the application key is not 48 hexadecimal characters");
    DeviceEvents::post([this] {
      // The error lives only for the duration of the callback, so a listener must copy what it
      // wants to keep.
      ConsentError e{ConsentErrorCode::Inconsistent, "invalid application key"};
      if (listener_) listener_->onFailedToUpdateConsentInfo(&e);
    });
    return;
  }
  say(std::string("consent update requested; zone ") + consentZoneName(s.zone));
  switch (s.consentUpdate) {
    case AdScript::ConsentUpdate::Succeeds:
      // The Consent is built now, from the script as it stands at the request; only the listener
      // is looked up later.
      DeviceEvents::post([this, c = Consent(s.zone, s.knownStatus)] {
        if (listener_) listener_->onConsentInfoUpdated(c);
      });
      break;
    case AdScript::ConsentUpdate::Fails:
      DeviceEvents::post([this, e = ConsentError{s.updateErrorCode, s.updateErrorReason}] {
        if (listener_) listener_->onFailedToUpdateConsentInfo(&e);
      });
      break;
    case AdScript::ConsentUpdate::FailsWithoutError:
      DeviceEvents::post([this] {
        // Listeners must accept a null error, as this outcome reports a failure without details.
        if (listener_) listener_->onFailedToUpdateConsentInfo(nullptr);
      });
      break;
  }
}

void ConsentManager::forget(const ConsentInfoListener* listener) {
  // The comparison lets an old listener sign off late without cutting off the one that replaced
  // it.
  if (listener_ == listener) listener_ = nullptr;
}

ShouldShow ConsentManager::shouldShowConsentDialog() const { return adScript().shouldShow; }

ConsentZone ConsentManager::consentZone() const { return adScript().zone; }

std::unique_ptr<ConsentForm> ConsentForm::build(ConsentFormListener* listener) {
  // Callers must be ready for null: no form exists then, and the listener gets no callback.
  if (adScript().form == AdScript::FormOutcome::NotBuilt) {
    say("no consent form could be built");
    return nullptr;
  }
  return std::unique_ptr<ConsentForm>(new ConsentForm(listener));
}

ConsentForm::ConsentForm(ConsentFormListener* listener) : state_(std::make_shared<State>()) {
  state_->listener = listener;
}

// Pending events hold the state weakly and do nothing once it is gone. Clearing the listener also
// covers an event that has already locked the state and so keeps it alive beyond the form.
ConsentForm::~ConsentForm() { state_->listener = nullptr; }

bool ConsentForm::isLoaded() const { return state_->loaded; }

void ConsentForm::load() {
  const AdScript& s = adScript();
  std::weak_ptr<State> weak = state_;
  if (s.form == AdScript::FormOutcome::FailsToLoad) {
    say("consent form failed to load");
    DeviceEvents::post([weak, e = ConsentError{ConsentErrorCode::Networking, s.formErrorReason}] {
      if (auto st = weak.lock(); st && st->listener) st->listener->onConsentFormError(e);
    });
    return;
  }
  say("consent form loading");
  DeviceEvents::post([weak] {
    auto st = weak.lock();
    if (!st) return;
    // Set before the callback, so a listener may call showAsDialog straight from
    // onConsentFormLoaded.
    st->loaded = true;
    if (st->listener) st->listener->onConsentFormLoaded();
  });
}

void ConsentForm::showAsDialog() {
  const AdScript& s = adScript();
  std::weak_ptr<State> weak = state_;
  // Checked at the time of the call: showing right after load(), before its event has run, ends in
  // the error callback.
  if (!state_->loaded) {
    say("consent form shown before it loaded");
    DeviceEvents::post([weak] {
      if (auto st = weak.lock(); st && st->listener)
        st->listener->onConsentFormError({ConsentErrorCode::Inconsistent, "form not loaded"});
    });
    return;
  }
  say("consent form shown as a dialog");
  DeviceEvents::post([weak] {
    if (auto st = weak.lock(); st && st->listener) st->listener->onConsentFormOpened();
  });
  // The closing event is posted after the opening one. Without formClosesBySelf no closing is
  // posted here, and the listener hears only that the form opened.
  if (s.formClosesBySelf) {
    say(std::string("the player answers ") + consentStatusName(s.formAnswer));
    DeviceEvents::post([weak, c = Consent(s.zone, s.formAnswer)] {
      if (auto st = weak.lock(); st && st->listener) st->listener->onConsentFormClosed(c);
    });
  }
}

}  // namespace vr::ads
