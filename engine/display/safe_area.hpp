#pragma once
// The parts of the screen a notch, rounded corners or a system bar may cover,
// measured inward from each window edge in content units. The device profile
// reports them; the stage lays the content out inside them.

namespace engine {

struct SafeAreaInsets {
  double top = 0, left = 0, bottom = 0, right = 0;  // content units
};

}  // namespace engine
