/*
 * Computes easing curves as plain functions of p and finds them by name. The outIn forms, and
 * several inOut ones, join an In and an Out curve at half scale through two templates; the rest
 * are written out as equations. byName() searches a table of these same functions, and the Easing
 * constructor turns a null answer into linear plus a flag, so the function it holds is never null.
 * No call changes shared state, and p is not clamped in general.
 */
#include "engine/tweens/easing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {
namespace easing {
namespace {

constexpr double kPi = std::numbers::pi;
// Sets how far the Back curves overshoot: with this value inBack dips to about -0.1 near p = 0.42,
// and a larger one dips deeper.
constexpr double kBack = 1.70158;

// inOut and outIn built from the in and out halves.
template <double (*In)(double), double (*Out)(double)>
double inOutOf(double p) {
  // Each half runs its curve over a full 0 to 1 at half height. The halves meet at 0.5 only while
  // In(1) = 1 and Out(0) = 0. With the Quad pair, p = 0.75 gives 0.5 + 0.75 / 2 = 0.875.
  return p < 0.5 ? In(p * 2) / 2 : 0.5 + Out(p * 2 - 1) / 2;
}
template <double (*In)(double), double (*Out)(double)>
double outInOf(double p) {
  return p < 0.5 ? Out(p * 2) / 2 : 0.5 + In(p * 2 - 1) / 2;
}

}  // namespace

double linear(double p) { return p; }

double inQuad(double p) { return p * p; }
double outQuad(double p) { return p * (2 - p); }
double inOutQuad(double p) { return inOutOf<inQuad, outQuad>(p); }
double outInQuad(double p) { return outInOf<inQuad, outQuad>(p); }

double inCubic(double p) { return p * p * p; }
double outCubic(double p) {
  const double q = p - 1;
  // An Out curve is its In curve turned about the centre, 1 - In(1 - p). q is negative here and an
  // odd power keeps its sign, so the cube is added.
  return q * q * q + 1;
}
double inOutCubic(double p) { return inOutOf<inCubic, outCubic>(p); }
double outInCubic(double p) { return outInOf<inCubic, outCubic>(p); }

double inQuart(double p) { return p * p * p * p; }
double outQuart(double p) {
  const double q = p - 1;
  // An even power loses the sign of q, so it is subtracted; adding it would start the curve at 2.
  return 1 - q * q * q * q;
}
double inOutQuart(double p) { return inOutOf<inQuart, outQuart>(p); }
double outInQuart(double p) { return outInOf<inQuart, outQuart>(p); }

double inQuint(double p) { return p * p * p * p * p; }
double outQuint(double p) {
  const double q = p - 1;
  return q * q * q * q * q + 1;
}
double inOutQuint(double p) { return inOutOf<inQuint, outQuint>(p); }
double outInQuint(double p) { return outInOf<inQuint, outQuint>(p); }

// 2^-10 is about 0.001, not 0, so the start is pinned; outExpo pins its end for the same reason.
double inExpo(double p) { return p <= 0 ? 0 : std::pow(2, 10 * (p - 1)); }
double outExpo(double p) { return p >= 1 ? 1 : 1 - std::pow(2, -10 * p); }
double inOutExpo(double p) { return inOutOf<inExpo, outExpo>(p); }
double outInExpo(double p) { return outInOf<inExpo, outExpo>(p); }

double inSine(double p) { return 1 - std::cos(p * kPi / 2); }
double outSine(double p) { return std::sin(p * kPi / 2); }
// Joining the two Sine halves through inOutOf would reduce to this single cosine.
double inOutSine(double p) { return -(std::cos(kPi * p) - 1) / 2; }
double outInSine(double p) { return outInOf<inSine, outSine>(p); }

// A p beyond 1 makes the radicand negative; max() keeps sqrt from returning NaN, so p = 1.1 gives
// 1.
double inCirc(double p) { return 1 - std::sqrt(std::max(0.0, 1 - p * p)); }
double outCirc(double p) {
  const double q = p - 1;
  return std::sqrt(std::max(0.0, 1 - q * q));
}
double inOutCirc(double p) { return inOutOf<inCirc, outCirc>(p); }
double outInCirc(double p) { return outInOf<inCirc, outCirc>(p); }

double inBack(double p) { return p * p * ((kBack + 1) * p - kBack); }
double outBack(double p) {
  const double q = p - 1;
  return q * q * ((kBack + 1) * q + kBack) + 1;
}
double inOutBack(double p) {
  // A larger s (about 2.595) makes up for the halved height, which would otherwise halve the
  // overshoot too. Both branches meet at 0.5 when q = 1.
  constexpr double s = kBack * 1.525;
  const double q = p * 2;
  if (q < 1) return q * q * ((s + 1) * q - s) / 2;
  const double r = q - 2;
  return (r * r * ((s + 1) * r + s) + 2) / 2;
}
double outInBack(double p) { return outInOf<inBack, outBack>(p); }

// Elastic with amplitude 1 and a period of 0.3 of the run (0.45 for inOut).
double inElastic(double p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  // s shifts the sine by a quarter period, so it is -1 at q = 0 and the curve arrives at 1. At p =
  // 0 the formula would leave about -0.0005, hence the early returns.
  constexpr double period = 0.3, s = period / 4;
  const double q = p - 1;
  return -(std::pow(2, 10 * q) * std::sin((q - s) * 2 * kPi / period));
}
double outElastic(double p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  constexpr double period = 0.3, s = period / 4;
  return std::pow(2, -10 * p) * std::sin((p - s) * 2 * kPi / period) + 1;
}
double inOutElastic(double p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  constexpr double period = 0.45, s = period / 4;
  const double q = p * 2 - 1;
  if (q < 0) return -0.5 * std::pow(2, 10 * q) * std::sin((q - s) * 2 * kPi / period);
  return std::pow(2, -10 * q) * std::sin((q - s) * 2 * kPi / period) * 0.5 + 1;
}
double outInElastic(double p) { return outInOf<inElastic, outElastic>(p); }

double outBounce(double p) {
  // n is d squared, so the first arc reaches 1 at p = 1 / d. Each later arc is centred within its
  // own interval and lifted so that it touches 1 at both ends. For p = 0.5 the second arc gives
  // 0.015625 + 0.75 = 0.765625.
  constexpr double n = 7.5625, d = 2.75;
  if (p < 1 / d) return n * p * p;
  if (p < 2 / d) {
    p -= 1.5 / d;
    return n * p * p + 0.75;
  }
  if (p < 2.5 / d) {
    p -= 2.25 / d;
    return n * p * p + 0.9375;
  }
  p -= 2.625 / d;
  return n * p * p + 0.984375;
}
double inBounce(double p) { return 1 - outBounce(1 - p); }
double inOutBounce(double p) { return p < 0.5 ? inBounce(p * 2) / 2 : outBounce(p * 2 - 1) / 2 + 0.5; }
double outInBounce(double p) { return outInOf<inBounce, outBounce>(p); }

namespace {
// A new equation needs a row here to be found by name; names() lists the rows in this order.
const std::pair<const char*, EasingFn> kTable[] = {
    {"linear", linear},
    {"inQuad", inQuad},
    {"outQuad", outQuad},
    {"inOutQuad", inOutQuad},
    {"outInQuad", outInQuad},
    {"inCubic", inCubic},
    {"outCubic", outCubic},
    {"inOutCubic", inOutCubic},
    {"outInCubic", outInCubic},
    {"inQuart", inQuart},
    {"outQuart", outQuart},
    {"inOutQuart", inOutQuart},
    {"outInQuart", outInQuart},
    {"inQuint", inQuint},
    {"outQuint", outQuint},
    {"inOutQuint", inOutQuint},
    {"outInQuint", outInQuint},
    {"inExpo", inExpo},
    {"outExpo", outExpo},
    {"inOutExpo", inOutExpo},
    {"outInExpo", outInExpo},
    {"inSine", inSine},
    {"outSine", outSine},
    {"inOutSine", inOutSine},
    {"outInSine", outInSine},
    {"inCirc", inCirc},
    {"outCirc", outCirc},
    {"inOutCirc", inOutCirc},
    {"outInCirc", outInCirc},
    {"inBack", inBack},
    {"outBack", outBack},
    {"inOutBack", inOutBack},
    {"outInBack", outInBack},
    {"inElastic", inElastic},
    {"outElastic", outElastic},
    {"inOutElastic", inOutElastic},
    {"outInElastic", outInElastic},
    {"inBounce", inBounce},
    {"outBounce", outBounce},
    {"inOutBounce", inOutBounce},
    {"outInBounce", outInBounce},
};
}  // namespace

EasingFn byName(std::string_view name) {
  // Accept the "easing." prefix of scripts and configuration files.
  if (name.starts_with("easing.")) name.remove_prefix(7);
  // The match is exact and case-sensitive.
  for (const auto& [n, fn] : kTable) {
    if (name == n) return fn;
  }
  return nullptr;
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const auto& entry : kTable) out.emplace_back(entry.first);
  return out;
}

}  // namespace easing

Easing::Easing(std::string_view name) {
  // Returning early keeps the member defaults, so an empty name counts as known, while a misspelt
  // one also runs linear but reports unknown.
  if (name.empty()) return;  // linear, as when no easing is named
  EasingFn fn = easing::byName(name);
  fn_ = fn ? fn : &easing::linear;
  known_ = fn != nullptr;
}

}  // namespace engine
