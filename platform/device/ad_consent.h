#pragma once
// Desktop stand-in of the advertising provider's consent manager and consent form. They answer
// from adScript() and report through their listeners at the next device pump (device_events.h),
// logging what they do. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/device/ad_script.h"

namespace vr::ads {

// The player's consent as the provider reports it.
class Consent {
 public:
  Consent(ConsentZone zone, ConsentStatus status) : zone_(zone), status_(status) {}
  ConsentZone zone() const { return zone_; }
  ConsentStatus status() const { return status_; }

 private:
  ConsentZone zone_;
  ConsentStatus status_;
};

struct ConsentError {
  ConsentErrorCode code = ConsentErrorCode::Unknown;
  std::string reason;
};

class ConsentInfoListener {
 public:
  virtual ~ConsentInfoListener() = default;
  virtual void onConsentInfoUpdated(const Consent& consent) = 0;
  // `error` may be null: the provider reports some failures without one.
  virtual void onFailedToUpdateConsentInfo(const ConsentError* error) = 0;
};

class ConsentFormListener {
 public:
  virtual ~ConsentFormListener() = default;
  virtual void onConsentFormLoaded() = 0;
  virtual void onConsentFormError(const ConsentError& error) = 0;
  virtual void onConsentFormOpened() = 0;
  virtual void onConsentFormClosed(const Consent& consent) = 0;
};

class ConsentManager {
 public:
  static ConsentManager& instance();
  // Asks for the consent information of the application `appKey`; the answer goes to
  // `listener` at the next pump. A key that is not 48 hexadecimal characters fails the request.
  void requestConsentInfoUpdate(const std::string& appKey, ConsentInfoListener* listener);
  // Stops reporting to `listener` (call before it goes away).
  void forget(const ConsentInfoListener* listener);
  ShouldShow shouldShowConsentDialog() const;
  ConsentZone consentZone() const;

 private:
  ConsentInfoListener* listener_ = nullptr;
};

// One consent form; destroying it drops its pending reports.
class ConsentForm {
 public:
  // A form reporting to `listener`, or null when the provider cannot build one.
  static std::unique_ptr<ConsentForm> build(ConsentFormListener* listener);
  ~ConsentForm();
  // Loads the form; loaded or error is reported at the next pump.
  void load();
  // Shows a loaded form as a dialog (opened, then closed with the player's answer); a form
  // that is not loaded reports an error.
  void showAsDialog();
  bool isLoaded() const;

 private:
  struct State {
    ConsentFormListener* listener = nullptr;
    bool loaded = false;
  };
  explicit ConsentForm(ConsentFormListener* listener);
  std::shared_ptr<State> state_;
};

// True for exactly 48 hexadecimal digits.
bool isValidAppKey(const std::string& key);

}  // namespace vr::ads
