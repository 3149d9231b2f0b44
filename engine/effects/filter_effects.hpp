#pragma once
// Custom filter effects registered by name: fragment kernels (weighted texture
// samples around the fragment) and graphs that chain effects node to node. The
// renderer does not apply filters; apply() is the CPU reference of what an
// effect computes, for tests and for baking a filtered bitmap once.
//
// The reference samples the texture as a GPU would under linear filtering with
// clamping at the edges: a sample at an offset between texel centres blends the
// two neighbouring texels. Samples are weighted in premultiplied alpha, all four
// channels alike, so transparent texels add no colour fringe; the result then
// takes the drawn object's ordinary colour scaling (tint and opacity).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"

namespace engine {

// One sample of a kernel: an offset in texels from the fragment and its weight.
struct KernelTap {
  double dx = 0, dy = 0;
  double weight = 0;
};

struct FilterKernel {
  std::string category = "filter";
  std::string name;
  std::vector<KernelTap> taps;
};

// A graph node runs `effect` (a registered name) on `input`: "paint1" (the
// object's own paint) or the name of an earlier node.
struct FilterGraphNode {
  std::string name;
  std::string effect;
  std::string input = "paint1";
};

struct FilterGraph {
  std::string category = "filter";
  std::string name;
  std::vector<FilterGraphNode> nodes;
  std::string output;  // the node whose result is the effect's
};

class FilterEffects {
 public:
  static constexpr std::string_view kPaint = "paint1";

  // False (nothing registered) when the name is empty or taken, a kernel has no
  // taps, or a graph refers to an unknown effect, an input that is neither
  // "paint1" nor an earlier node, or an output that is not one of its nodes.
  bool defineKernel(FilterKernel kernel);
  bool defineGraph(FilterGraph graph);

  bool has(std::string_view name) const;
  const FilterKernel* kernel(std::string_view name) const;
  const FilterGraph* graph(std::string_view name) const;
  std::vector<std::string> names() const;

  // The CPU reference: src filtered by the named effect, then multiplied by tint
  // (alpha included). nullptr for an unknown name.
  BitmapPtr apply(std::string_view name, const Bitmap& src, Color tint = {1, 1, 1, 1}) const;

 private:
  struct Entry {
    std::optional<FilterKernel> kernel;
    std::optional<FilterGraph> graph;
  };
  BitmapPtr run(std::string_view name, const Bitmap& src, int depth) const;
  std::map<std::string, Entry, std::less<>> effects_;
};

// The CPU reference of one kernel on a bitmap (no tint).
BitmapPtr applyKernel(const FilterKernel& kernel, const Bitmap& src);

// The Gaussian blur set: "blurh" and "blurv", five linear samples each (a 9-tap
// Gaussian of weights 924, 792, 495, 220, 66 from the centre), and "blur", the
// graph of blurh followed by blurv. As the effect names have always stood,
// "blurh" samples along the texture's y axis and "blurv" along its x axis;
// together they blur in both directions.
void defineBlurEffects(FilterEffects& effects);

}  // namespace engine
