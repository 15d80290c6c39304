#include "disk/fatanalyser.h"

namespace qz {

std::string TFATAnalyser::CnvName(std::span<const uint8_t> buf) {
  if (buf.size() < 11) return "";
  std::string base, ext;
  for (size_t i = 0; i < 8; ++i)
    if (buf[i] != 0x20) base.push_back(static_cast<char>(buf[i]));
  for (size_t i = 8; i < 11; ++i)
    if (buf[i] != 0x20) ext.push_back(static_cast<char>(buf[i]));
  return ext.empty() ? base : base + "." + ext;
}

uint8_t TFATAnalyser::ClusterType(uint8_t FATtype, uint32_t value) {
  uint32_t endAbove = 0, badAbove = 0;
  switch (FATtype) {
    case 1: endAbove = 0xFF7; badAbove = 0xFF0; break;
    case 2: endAbove = 0xFFF7; badAbove = 0xFFF0; break;
    case 3: endAbove = 0x0FFFFFF7; badAbove = 0x0FFFFFF0; break;
    default: return value == 0 ? kClusFree : kClusInUse;
  }
  if (value > endAbove) return kClusEnd;
  if (value > badAbove) return kClusBad;
  return value == 0 ? kClusFree : kClusInUse;
}

}  // namespace qz
