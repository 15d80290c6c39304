/*
 * Seeds a Mersenne Twister once from four random_device draws and maps each Below call uniformly
 * onto 0 to bound - 1.
 */
#include "control/random_source.h"

namespace qz {

SystemRandomSource::SystemRandomSource() {
  std::random_device device;
  std::seed_seq seq{device(), device(), device(), device()};
  engine_.seed(seq);
}

uint32_t SystemRandomSource::Below(uint32_t bound) {
  if (bound == 0) return 0;
  return std::uniform_int_distribution<uint32_t>(0, bound - 1)(engine_);
}

}  // namespace qz
