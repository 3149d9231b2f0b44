/*
 * Decides whether a rating popup or review prompt would open under the device profile, keeps a
 * record of each request, and puts up a notice when one opens and a presenter is set.
 */
#include "engine/device/store_review.hpp"

#include <algorithm>

#include "engine/device/native_services.hpp"

namespace engine {

StoreReview::StoreReview(Runtime& runtime, const DeviceProfile& profile, Presenter* presenter)
    : runtime_(runtime), profile_(profile), presenter_(presenter) {}

bool StoreReview::showRatingPopup(const std::string& packageName, const std::vector<std::string>& supportedStores) {
  const bool storeOk = supportedStores.empty() || std::find(supportedStores.begin(), supportedStores.end(),
                                                            profile_.targetStore) != supportedStores.end();
  const bool opens = profile_.isAndroid() && storeOk && NativeServices::isPackageId(packageName);
  // Recorded before the early return, so a refused request stays in the list too, with opened
  // false: on an iOS profile the call is logged and returns false.
  requests_.push_back({"ratePopup", packageName, supportedStores, runtime_.now(), opens});
  if (!opens) return false;
  if (presenter_)
    presenter_->showNotice("Store rating popup for " + packageName + " (" + profile_.targetStore + ")", kNoticeMs);
  return true;
}

bool StoreReview::requestIosReview() {
  const bool opens = profile_.isIos();
  requests_.push_back({"iosReview", "", {}, runtime_.now(), opens});
  if (!opens) return false;
  if (presenter_) presenter_->showNotice("App Store review prompt", kNoticeMs);
  return true;
}

}  // namespace engine
