#pragma once
// Draws the stand-ins on the stage's top level, above every scene: a full-screen
// test ad with a close button (and a countdown for rewarded video), the consent
// form, modal alert dialogs, the photo picker, the card of a store or web page a
// link would open, and small notices. Each overlay
// swallows the touches meant for what lies below it.
//
// Object names, for tests and screenshots: "standinAd", "standinAdClose",
// "standinAdCountdown", "standinConsent", "standinConsentYes", "standinConsentNo",
// "standinAlert" (one per dialog), "standinAlertButton<n>", "standinPhotoPicker",
// "standinPhoto<n>" (1-based on the page), "standinPhotoCancel",
// "standinPhotoPrev", "standinPhotoNext", "standinLink" (the card of a link opened
// outside the app), "standinLinkStore", "standinLinkApp", "standinLinkClose",
// "standinNotice".

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/presenter.hpp"
#include "engine/display/display_object.hpp"
#include "engine/display/stage.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

class Text;

class StagePresenter : public Presenter {
 public:
  StagePresenter(Runtime& runtime, Stage& stage);
  ~StagePresenter() override;

  void showAd(const AdOverlayInfo& info, std::function<void()> onClose) override;
  void updateAdCountdown(int secondsLeft) override;
  void hideAd() override;
  void showConsentForm(std::function<void(bool consent)> onAnswer) override;
  void hideConsentForm() override;
  void showAlert(const AlertInfo& info, std::function<void(int index)> onButton) override;
  void hideAlert(std::uint64_t id) override;
  void showPhotoPicker(const std::vector<std::filesystem::path>& files,
                       std::function<void(const std::filesystem::path&)> onPick,
                       std::function<void()> onCancel) override;
  void hidePhotoPicker() override;
  void showLinkCard(const LinkInfo& info, std::function<void()> onClose) override;
  void hideLinkCard() override;
  void showNotice(const std::string& text, double durationMs) override;

  static constexpr int kPhotosPerPage = 8;

 private:
  GroupPtr overlay(const std::string& name, double dim);
  void buildPickerPage();
  static void drop(std::weak_ptr<Group>& g);

  Runtime& runtime_;
  Stage& stage_;
  std::weak_ptr<Group> ad_;
  std::weak_ptr<Text> countdown_;
  std::weak_ptr<Group> consent_;
  std::map<std::uint64_t, std::weak_ptr<Group>> alerts_;
  std::weak_ptr<Group> picker_;
  std::weak_ptr<Group> linkCard_;
  std::weak_ptr<Group> notice_;
  Handle noticeTimer_;
  Handle pageTimer_;  // rebuilds the picker on the frame after a page button
  struct Picker {
    std::vector<std::filesystem::path> files;
    std::function<void(const std::filesystem::path&)> onPick;
    std::function<void()> onCancel;
    std::size_t page = 0;
  } pick_;
  Lifetime lifetime_;  // last: the buttons of the stand-ins' views stop calling in first
};

}  // namespace engine
