#pragma once
// What the stand-ins show in a window. The stand-ins' logic never draws: it asks a
// Presenter, which may be null (headless tests). StagePresenter
// (engine/device/stage_presenter.hpp) draws these on the stage's top level.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct AdOverlayInfo {
  std::string adType;  // "interstitial" or "rewardedVideo"
  std::string adUnitId;
  bool testMode = false;
  int countdownSeconds = 0;  // rewarded video: seconds until the reward; 0 otherwise
};

struct AlertInfo {
  std::uint64_t id = 0;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

// Where a link opened outside the app leads, as its card names it.
struct LinkInfo {
  std::string url;
  std::string store;        // "Google Play", "App Store", "Amazon Appstore", "Galaxy Store"; "" for a web page
  std::string app;          // the package id or App Store id the link names; "" when none
  bool ratingPage = false;  // the app's page for writing a review
  std::string host;         // a web page's host

  bool isStore() const { return !store.empty(); }
  // "Google Play page of se.velmora.critterly", "App Store rating page of 1000000331",
  // "web page https://example.org/a".
  std::string describe() const {
    if (!isStore()) return "web page " + url;
    return store + (ratingPage ? " rating page" : " page") + (app.empty() ? "" : " of " + app);
  }
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // A full-screen test ad above everything; onClose when its close button is tapped.
  virtual void showAd(const AdOverlayInfo& info, std::function<void()> onClose) = 0;
  // Rewarded video: seconds left until the reward (0: earned).
  virtual void updateAdCountdown(int secondsLeft) = 0;
  virtual void hideAd() = 0;

  // The consent form; onAnswer(true) for consent, false for refusal.
  virtual void showConsentForm(std::function<void(bool consent)> onAnswer) = 0;
  virtual void hideConsentForm() = 0;

  // A modal dialog; onButton with the 1-based index of the tapped button.
  virtual void showAlert(const AlertInfo& info, std::function<void(int index)> onButton) = 0;
  virtual void hideAlert(std::uint64_t id) = 0;

  // The photo picker over the given files; onPick(path) or onCancel.
  virtual void showPhotoPicker(const std::vector<std::filesystem::path>& files,
                               std::function<void(const std::filesystem::path&)> onPick,
                               std::function<void()> onCancel) = 0;
  virtual void hidePhotoPicker() = 0;

  // A card over everything naming what a link opened outside the app leads to (a
  // store and an app, or a web page), where the phone would show that store or
  // page; it takes the touches on itself only. onClose when its close button is
  // tapped. A new card takes the old one's place.
  virtual void showLinkCard(const LinkInfo& info, std::function<void()> onClose) = 0;
  virtual void hideLinkCard() = 0;

  // A small notice that goes by itself (store review stand-ins).
  virtual void showNotice(const std::string& text, double durationMs) = 0;
};

}  // namespace engine
