#pragma once
// Developer test devices: a device with the maker's companion debug app installed
// logs fully, sends no error reports and shows a test-device overlay at start whose
// text switches between the test-device types "debug" and "noErrorReporting". The
// simulator sends no reports and has no overlay. The probe runs once, at construction.

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.hpp"
#include "engine/runtime/handle.hpp"

namespace engine {
struct DeviceProfile;
class NativeServices;
class Text;
class Rect;
}  // namespace engine

namespace game {

struct GlobalState;
struct AppConfig;
struct Settings;
class Logger;

class DeviceType {
 public:
  static constexpr const char* kTypes[] = {"debug", "noErrorReporting"};

  // Probes for the companion app by store: its icon on "google" and "amazon", its URL
  // scheme on "apple", nothing elsewhere; never in the simulator. Gives the two
  // answers below (isDebugDevice, noErrorReporting).
  // `config` is written during the start-up's check only (developerEnableAds).
  DeviceType(GlobalState& state, AppConfig& config, Logger& logger, const engine::DeviceProfile& profile,
             engine::NativeServices& native, const Settings& settings);
  ~DeviceType();

  bool isDebugDevice() const { return debugMode_; }
  bool noErrorReporting() const { return noReporting_; }
  bool companionInstalled() const { return companion_; }

  // On a developer device: shows the overlay in `parent` (sized by the actual content
  // size, centred on the content centre) and applies the saved type. `save` writes
  // the user data.
  void check(engine::Group& parent, double contentCenterX, double contentCenterY, double actualWidth,
             double actualHeight, std::function<void()> save);

  // The overlay's parts while it is shown (tests).
  std::shared_ptr<engine::Group> overlay() const { return overlay_.lock(); }
  std::shared_ptr<engine::Text> overlayText() const { return text_.lock(); }
  std::shared_ptr<engine::Rect> overlayBackground() const { return background_.lock(); }

 private:
  void onTextTouchEnded();

  GlobalState& g_;
  AppConfig& config_;
  Logger& logger_;
  const engine::DeviceProfile& profile_;
  bool companion_ = false;
  bool debugMode_ = false;
  bool noReporting_ = false;
  int textTouches_ = 0;
  std::function<void()> save_;
  std::weak_ptr<engine::Group> overlay_;
  std::weak_ptr<engine::Text> text_;
  std::weak_ptr<engine::Rect> background_;
  engine::Lifetime lifetime_;  // last: the overlay's touches and the state's queries end first
};

}  // namespace game
