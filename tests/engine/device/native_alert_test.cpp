/*
 * Checks that an alert gets one result, whichever way it is closed: answered by button number or
 * label, cancelled, dismissed with the back key or tapped in a presenter. Alerts open at the same
 * time form a stack, and an answer or back press without an id goes to the newest. Buttons are
 * numbered from 1, which leaves index 0 for a cancelled alert. Results reach the listener inside
 * the closing call, so the tests need not advance the runtime.
 */
#include "engine/device/native_alert.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::AlertResult;
using engine::NativeAlerts;
using engine::Runtime;

namespace {

// Records what a presenter is asked to draw.
struct FakePresenter : engine::Presenter {
  std::vector<engine::AlertInfo> shown;
  std::vector<std::uint64_t> hidden;
  // Holds the callback of the newest alert only, as a later showAlert overwrites it. Calling it
  // plays the part of a tap on that dialog.
  std::function<void(int)> lastButton;
  void showAd(const engine::AdOverlayInfo&, std::function<void()>) override {}
  void updateAdCountdown(int) override {}
  void hideAd() override {}
  void showConsentForm(std::function<void(bool)>) override {}
  void hideConsentForm() override {}
  void showAlert(const engine::AlertInfo& info, std::function<void(int)> onButton) override {
    shown.push_back(info);
    lastButton = std::move(onButton);
  }
  void hideAlert(std::uint64_t id) override { hidden.push_back(id); }
  void showPhotoPicker(const std::vector<std::filesystem::path>&, std::function<void(const std::filesystem::path&)>,
                       std::function<void()>) override {}
  void hidePhotoPicker() override {}
  void showLinkCard(const engine::LinkInfo&, std::function<void()>) override {}
  void hideLinkCard() override {}
  void showNotice(const std::string&, double) override {}
};

}  // namespace

TEST(NativeAlerts, ATestAnswersWithTheButtonIndex) {
  Runtime runtime;
  NativeAlerts alerts(runtime);
  std::vector<AlertResult> results;
  auto alert = alerts.showAlert("Rate us", "Do you like it?", {"Yes", "No"},
                                [&](const AlertResult& r) { results.push_back(r); });
  const engine::AlertId id = alert.id();
  EXPECT_EQ(alerts.topAlert(), std::optional<engine::AlertId>(id));
  // With two buttons the valid numbers are 1 and 2, so 3 and 0 are both refused. A refused answer
  // leaves the alert open, which is why the answer 2 below still works.
  EXPECT_FALSE(alerts.answer(3)) << "no third button";
  EXPECT_FALSE(alerts.answer(0));
  EXPECT_TRUE(alerts.answer(2));
  EXPECT_FALSE(alerts.answer(1)) << "answered once only";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].action, "clicked");
  EXPECT_EQ(results[0].index, 2);
  EXPECT_EQ(alerts.openCount(), 0u);
  // An answered alert no longer counts as open but can still be found by its id, together with its
  // result.
  EXPECT_EQ(alerts.find(id)->result->index, 2);
}

TEST(NativeAlerts, NewestIsOnTopAndAnsweredByLabel) {
  Runtime runtime;
  NativeAlerts alerts(runtime);
  std::vector<std::string> heard;
  alerts
      .showAlert("first", "", {"OK"},
                 [&](const AlertResult& r) { heard.push_back("first:" + std::to_string(r.index)); })
      .release();
  alerts
      .showAlert("second", "", {"Allow", "Deny"},
                 [&](const AlertResult& r) { heard.push_back("second:" + std::to_string(r.index)); })
      .release();
  // A label that the top alert does not have closes nothing. "Deny" then closes the second alert,
  // which brings the first to the top, where "OK" finds its button.
  EXPECT_FALSE(alerts.answer(std::string("Maybe")));
  EXPECT_TRUE(alerts.answer(std::string("Deny")));
  EXPECT_TRUE(alerts.answer(std::string("OK")));
  EXPECT_EQ(heard, (std::vector<std::string>{"second:2", "first:1"}));
}

TEST(NativeAlerts, CancelAndBackKey) {
  Runtime runtime;
  NativeAlerts alerts(runtime);
  std::vector<std::string> heard;
  auto listener = [&](const AlertResult& r) { heard.push_back(r.action + ":" + std::to_string(r.index)); };
  auto a = alerts.showAlert("a", "", {"OK"}, listener);
  alerts.showAlert("b", "", {}, listener).release();  // gets an "OK" button
  EXPECT_EQ(alerts.find(2)->buttons, (std::vector<std::string>{"OK"}));
  // The back key cancels "b", the newest, and leaves "a" open for the cancel by id that follows.
  // Once both are closed the two calls return false and the listener hears nothing more.
  EXPECT_TRUE(alerts.backPressed());
  EXPECT_TRUE(alerts.cancelAlert(a.id()));
  EXPECT_FALSE(alerts.cancelAlert(a.id()));
  EXPECT_FALSE(alerts.backPressed());
  EXPECT_EQ(heard, (std::vector<std::string>{"cancelled:0", "cancelled:0"}));
}

// The answer still counts as accepted when the listener throws. The error goes once to the
// runtime's handler, and the alert does not stay open behind it.
TEST(NativeAlerts, AThrowingListenerIsRoutedAndTheAlertCloses) {
  Runtime runtime;
  int errors = 0;
  runtime.setUnhandledErrorHandler([&](const engine::UnhandledError&) {
    ++errors;
    return true;
  });
  NativeAlerts alerts(runtime);
  alerts.showAlert("t", "m", {"OK"}, [](const AlertResult&) { throw std::runtime_error("x"); }).release();
  EXPECT_TRUE(alerts.answer(1));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(alerts.openCount(), 0u);
}

TEST(NativeAlerts, ThePresenterDrawsAndItsButtonsAnswer) {
  Runtime runtime;
  FakePresenter presenter;
  int answered = 0;
  {
    // The inner scope ends the alerts' life before the presenter's, so the presenter can still be
    // told to hide what is open.
    NativeAlerts alerts(runtime, &presenter);
    auto alert = alerts.showAlert("Title", "Text", {"Yes", "No"}, [&](const AlertResult& r) { answered = r.index; });
    const std::uint64_t id = alert.id();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].id, id);
    EXPECT_EQ(presenter.shown[0].title, "Title");
    EXPECT_EQ(presenter.shown[0].buttons.size(), 2u);
    // The presenter uses the same numbering from 1 as answer does, so this is the first button.
    presenter.lastButton(1);  // the player taps "Yes"
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(presenter.hidden, (std::vector<std::uint64_t>{id}));
    alerts.showAlert("Open", "at teardown", {"OK"}).release();
  }
  EXPECT_EQ(presenter.hidden.size(), 2u) << "an alert open when its owner goes is taken down";
  // This callback belongs to the alert "Open", which replaced the earlier one. Its owner is
  // destroyed by now, so the call must notice that and not touch it.
  presenter.lastButton(1);  // a late tap on a gone dialog does nothing
}
