#pragma once
// The promo loader as the start-up calls it, and a loader that loads nothing.

namespace game {

class PromoLoaderApi {
 public:
  virtual ~PromoLoaderApi() = default;
  // Loads the promo configuration (cached or shipped) and refreshes it when due.
  virtual void init() = 0;
};

class NoPromoLoader : public PromoLoaderApi {
 public:
  void init() override {}
};

}  // namespace game
