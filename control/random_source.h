// Source of random numbers (the seed of every file frame). The control uses
// SystemRandomSource; tests put a scripted source in its place.
#pragma once

#include <cstdint>
#include <random>

namespace qz {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A value from 0 to bound - 1; 0 when bound is 0.
  virtual uint32_t Below(uint32_t bound) = 0;
};

// Uniform values from a generator seeded once from the system's entropy.
class SystemRandomSource : public RandomSource {
 public:
  SystemRandomSource();
  uint32_t Below(uint32_t bound) override;

 private:
  std::mt19937 engine_;
};

}  // namespace qz
