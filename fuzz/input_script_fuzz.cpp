// An --input-script file, and its drags run for a while.
#include <stdexcept>

#include "engine/app/input_script.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto script = engine::InputScript::parse(fuzzsupport::text(data, size));
    (void)script.endMs();
    for (const auto& a : script.actions) {
      if (a.kind != engine::ScriptAction::Kind::drag) continue;
      engine::DragMotion drag(a, 1000.0 / 60);
      // Steps of 100 ms from the drag's start, so the times run from atMs to atMs + 700. The cap
      // of eight bounds the work when a script asks for a very long drag.
      for (int frame = 0; frame < 8 && !drag.finished(a.atMs + frame * 100.0); ++frame)
        (void)drag.moveDue(a.atMs + frame * 100.0);
    }
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
