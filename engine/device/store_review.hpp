#pragma once
// The store's own rating popup (Google Play's in-app review) and the iOS in-app
// review prompt. On the desktop both are recorded and shown as a small notice.

#include <string>
#include <vector>

#include "engine/device/device_profile.hpp"
#include "engine/device/presenter.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

class StoreReview {
 public:
  struct Request {
    std::string kind;                          // "ratePopup" or "iosReview"
    std::string packageName;                   // ratePopup
    std::vector<std::string> supportedStores;  // ratePopup, e.g. {"google"}
    double atMs = 0;
    bool opened = false;  // whether the popup or prompt opened
  };

  StoreReview(Runtime& runtime, const DeviceProfile& profile, Presenter* presenter = nullptr);

  // The store's rating popup for a package, limited to the given stores. True when
  // it opens: Android, the profile's store among the supported ones (all stores
  // when the list is empty) and a package id.
  bool showRatingPopup(const std::string& packageName, const std::vector<std::string>& supportedStores = {});
  // The iOS in-app review prompt; true when it opens (iOS only).
  bool requestIosReview();

  const std::vector<Request>& requests() const { return requests_; }
  void setPresenter(Presenter* presenter) { presenter_ = presenter; }
  // Seconds the notice stays up.
  static constexpr double kNoticeMs = 2500;

 private:
  Runtime& runtime_;
  const DeviceProfile& profile_;
  Presenter* presenter_;
  std::vector<Request> requests_;
};

}  // namespace engine
