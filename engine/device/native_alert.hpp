#pragma once
// Native alert dialogs: a title, a text and buttons; the listener hears which
// button was chosen. In a window the presenter draws an in-app modal dialog; tests
// answer with answer(). Several alerts may be open; the newest is on top.
//
// The result is {"clicked", 1-based button index} or, for an alert cancelled by
// cancelAlert or the back key, {"cancelled", 0}. The listener runs at most once.
// showAlert returns the Handle that owns the alert: dropping or cancelling it
// closes the alert if it is still open, silently (its listener never runs), so a
// listener capturing `this` is safe when the handle is a member of `this`.
//
//   prompt_ = alerts.showAlert(title, text, {"Yes", "No"}, [this](const engine::AlertResult& r) { ... });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/presenter.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

using AlertId = std::uint64_t;

struct AlertResult {
  std::string action;  // "clicked" or "cancelled"
  int index = 0;       // 1-based index of the button clicked; 0 when cancelled
};

class NativeAlerts {
 public:
  using Listener = std::function<void(const AlertResult&)>;

  struct Record {
    AlertId id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    bool open = true;
    std::optional<AlertResult> result;
  };

  explicit NativeAlerts(Runtime& runtime, Presenter* presenter = nullptr);
  ~NativeAlerts();
  NativeAlerts(const NativeAlerts&) = delete;
  NativeAlerts& operator=(const NativeAlerts&) = delete;

  // An alert without buttons gets one "OK" button, as a phone shows it. The
  // handle's id() is the alert's id.
  Handle showAlert(std::string title, std::string message, std::vector<std::string> buttons, Listener listener = {});
  // Closes an open alert; its listener hears "cancelled". False when not open.
  bool cancelAlert(AlertId id);

  // --- answering (tests; the presenter's buttons) ---
  // Clicks button `index` (1-based) of the newest open alert; false when none is
  // open or the index is not one of its buttons.
  bool answer(int index);
  bool answer(AlertId id, int index);
  // Clicks the button with this label on the newest open alert.
  bool answer(const std::string& buttonLabel);
  // The Android back key: cancels the newest open alert; true when there was one.
  bool backPressed();

  // Where a window shows the dialogs (null: nothing is drawn). Set before any shows.
  void setPresenter(Presenter* presenter) { presenter_ = presenter; }

  std::optional<AlertId> topAlert() const;
  const Record* find(AlertId id) const;
  std::size_t openCount() const;
  const std::vector<Record>& history() const { return records_; }

 private:
  bool finish(AlertId id, AlertResult result, bool notify = true);
  Runtime& runtime_;
  Presenter* presenter_;
  AlertId nextId_ = 1;
  std::vector<Record> records_;
  std::vector<std::pair<AlertId, Listener>> listeners_;
  Lifetime lifetime_;                        // presenter answers end before the records they touch
  std::shared_ptr<HandleRegistry> handles_;  // last: dropped first, so later handles do nothing
};

}  // namespace engine
