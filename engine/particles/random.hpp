#pragma once
// A small seedable random generator (xoshiro256** seeded through splitmix64).
// The same seed gives the same sequence on every machine, so a test can replay
// a celebration exactly.

#include <cstdint>

namespace engine {

class Random {
 public:
  // Seeded from std::random_device.
  Random();
  explicit Random(std::uint64_t seed) { reseed(seed); }

  void reseed(std::uint64_t seed);
  std::uint64_t next();
  // Uniform in [0, 1).
  double uniform();
  // Uniform in [lo, hi) (lo when hi <= lo).
  double uniform(double lo, double hi);
  // A whole number from lo to hi, both included (lo when hi <= lo).
  std::int64_t integer(std::int64_t lo, std::int64_t hi);

 private:
  std::uint64_t s_[4] = {};
};

}  // namespace engine
