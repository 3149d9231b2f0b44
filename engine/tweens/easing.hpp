#pragma once
// The standard easing equations over normalised time: p runs from 0 to 1 and the
// result is the share of the way covered (0 at p = 0, 1 at p = 1; Back and Elastic
// overshoot on the way). Names follow the usual convention: "linear", "inQuad",
// "outQuad", "inOutQuad", "outInQuad", ... for Quad, Cubic, Quart, Quint, Expo,
// Sine, Circ, Back, Elastic and Bounce.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

using EasingFn = double (*)(double p);

namespace easing {
double linear(double p);
double inQuad(double p);
double outQuad(double p);
double inOutQuad(double p);
double outInQuad(double p);
double inCubic(double p);
double outCubic(double p);
double inOutCubic(double p);
double outInCubic(double p);
double inQuart(double p);
double outQuart(double p);
double inOutQuart(double p);
double outInQuart(double p);
double inQuint(double p);
double outQuint(double p);
double inOutQuint(double p);
double outInQuint(double p);
double inExpo(double p);
double outExpo(double p);
double inOutExpo(double p);
double outInExpo(double p);
double inSine(double p);
double outSine(double p);
double inOutSine(double p);
double outInSine(double p);
double inCirc(double p);
double outCirc(double p);
double inOutCirc(double p);
double outInCirc(double p);
double inBack(double p);
double outBack(double p);
double inOutBack(double p);
double outInBack(double p);
double inElastic(double p);
double outElastic(double p);
double inOutElastic(double p);
double outInElastic(double p);
double inBounce(double p);
double outBounce(double p);
double inOutBounce(double p);
double outInBounce(double p);

// The equation of that name, or nullptr when there is none.
EasingFn byName(std::string_view name);
// Every known name, for help texts and tests.
std::vector<std::string> names();
}  // namespace easing

// An easing given by function or by name ("outBack"); an unknown name or none
// means linear (isKnown() tells which).
class Easing {
 public:
  Easing() = default;
  Easing(EasingFn fn) : fn_(fn ? fn : &easing::linear), known_(fn != nullptr) {}  // NOLINT: implicit by design
  Easing(std::string_view name);                                                  // NOLINT
  Easing(const char* name) : Easing(std::string_view(name ? name : "")) {}        // NOLINT
  Easing(const std::string& name) : Easing(std::string_view(name)) {}             // NOLINT

  double operator()(double p) const { return fn_(p); }
  EasingFn fn() const { return fn_; }
  bool isKnown() const { return known_; }

 private:
  EasingFn fn_ = &easing::linear;
  bool known_ = true;
};

}  // namespace engine
