#include "engine/device/native_alert.hpp"

#include <algorithm>

namespace engine {

NativeAlerts::NativeAlerts(Runtime& runtime, Presenter* presenter)
    : runtime_(runtime),
      presenter_(presenter),
      handles_(std::make_shared<CallbackRegistry>(
          [this](int, std::uint64_t id) {
            finish(id, {"cancelled", 0}, false);
          },
          [this](int, std::uint64_t id) {
            const Record* r = find(id);
            return r && r->open;
          })) {}

NativeAlerts::~NativeAlerts() {
  handles_.reset();
  lifetime_.clear();  // hiding below may not answer back into a half-destroyed object
  if (presenter_)
    for (const auto& r : records_)
      if (r.open) presenter_->hideAlert(r.id);
}

Handle NativeAlerts::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                               Listener listener) {
  if (buttons.empty()) buttons.push_back("OK");
  const AlertId id = nextId_++;
  records_.push_back({id, std::move(title), std::move(message), std::move(buttons), true, std::nullopt});
  listeners_.emplace_back(id, std::move(listener));
  if (presenter_) {
    const Record& r = records_.back();
    presenter_->showAlert({id, r.title, r.message, r.buttons},
                          lifetime_.guard([this, id](int index) { answer(id, index); }));
  }
  return Handle(handles_, 0, id);
}

bool NativeAlerts::finish(AlertId id, AlertResult result, bool notify) {
  auto rec = std::find_if(records_.begin(), records_.end(), [&](const Record& r) { return r.id == id; });
  if (rec == records_.end() || !rec->open) return false;
  rec->open = false;
  rec->result = result;
  Listener fn;
  if (auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& p) { return p.first == id; });
      it != listeners_.end()) {
    fn = std::move(it->second);
    listeners_.erase(it);
  }
  if (presenter_) presenter_->hideAlert(id);
  if (fn && notify) runtime_.guarded([&] { fn(result); });
  return true;
}

bool NativeAlerts::cancelAlert(AlertId id) { return finish(id, {"cancelled", 0}); }

bool NativeAlerts::answer(AlertId id, int index) {
  const Record* r = find(id);
  // Button numbers start at 1: with two buttons, 1 and 2 pass while 0 and 3 are refused and the
  // alert stays open.
  if (!r || !r->open || index < 1 || index > static_cast<int>(r->buttons.size())) return false;
  return finish(id, {"clicked", index});
}

bool NativeAlerts::answer(int index) {
  auto top = topAlert();
  return top && answer(*top, index);
}

bool NativeAlerts::answer(const std::string& buttonLabel) {
  auto top = topAlert();
  if (!top) return false;
  const Record* r = find(*top);
  auto it = std::find(r->buttons.begin(), r->buttons.end(), buttonLabel);
  if (it == r->buttons.end()) return false;
  // The offset counts from 0, so "No" in {"Yes", "No"} has offset 1 and is sent as 2. When two
  // buttons share a label, the first one is clicked.
  return answer(*top, static_cast<int>(it - r->buttons.begin()) + 1);
}

bool NativeAlerts::backPressed() {
  auto top = topAlert();
  return top && cancelAlert(*top);
}

std::optional<AlertId> NativeAlerts::topAlert() const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->open) return it->id;
  return std::nullopt;
}

// The pointer leads into records_, so it holds only until the next showAlert, which may move the
// vector's elements.
const NativeAlerts::Record* NativeAlerts::find(AlertId id) const {
  auto it = std::find_if(records_.begin(), records_.end(), [&](const Record& r) { return r.id == id; });
  return it == records_.end() ? nullptr : &*it;
}

std::size_t NativeAlerts::openCount() const {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](const Record& r) { return r.open; }));
}

}  // namespace engine
