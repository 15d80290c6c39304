// The twelve providers by company number, with the tag that names each one's
// answer wait (and so its parser).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qz {

enum class Company : int16_t {
  Sayan = 1,
  Arian = 2,
  Saman = 3,
  Parsian = 4,
  Fanava = 5,
  Pasargad = 6,
  Behpardakht = 7,
  IranKish = 8,
  Asan = 9,
  Sadad = 10,
  Mabna = 11,
  Navaco = 12,
};

struct CompanyInfo {
  Company company;
  std::string_view tag;
  std::string_view name;
  // The purchase returns False at once, sending nothing, while no box has
  // been found since the process started (Behpardakht: protocol 1 only).
  bool needs_device_ready;
  // The slice of the result method's answer wait.
  uint32_t result_slice_ms;
};

// The wait of Sadad's type-1 status request: it checks the acknowledgement
// and runs no parser.
inline constexpr std::string_view kSadadAckTag = "SADAD1";

std::span<const CompanyInfo> Companies();
// Nothing for a number outside 1 to 12.
const CompanyInfo* FindCompany(int number);
// The provider whose parser a tag selects; nothing for "SADAD1" and unknown tags.
const CompanyInfo* FindCompanyByTag(std::string_view tag);

}  // namespace qz
