// A random source that hands out given values in turn (starting again after
// the last) and records every bound it was asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "control/random_source.h"

namespace qz::sim {

class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<uint32_t> values) : values_(std::move(values)) {}

  // The scripted value as it stands, even when it breaks the bound, so tests
  // can see how a caller copes with a faulty source.
  uint32_t Below(uint32_t bound) override {
    bounds.push_back(bound);
    if (values_.empty()) return 0;
    const uint32_t v = values_[next_ % values_.size()];
    ++next_;
    return v;
  }

  std::vector<uint32_t> bounds;

 private:
  std::vector<uint32_t> values_;
  std::size_t next_ = 0;
};

}  // namespace qz::sim
