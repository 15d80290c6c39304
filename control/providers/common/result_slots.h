// The provider result slots: for each provider of the list its slots (one
// UTF-16 text per answer field, filled by its parser and read by its result
// methods, the last text its purchase wait obtained, its done flag and its
// settings), made by its descriptor. One ProviderResults lives in the
// process-wide state object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/providers/common/companies.h"

namespace qz {

// Sets every text of a provider's fields to `value` (a purchase's reset).
template <typename Fields>
void SetAllTexts(Fields& fields, const std::u16string& value) {
  for (std::u16string* text : fields.Texts()) *text = value;
}

class ProviderResults {
 public:
  // One set of slots for each provider of the list, as its descriptor makes them.
  ProviderResults();

  // A provider's own slots: `Slots` names its company through Slots::kCompany.
  template <typename Slots>
  Slots& Of() {
    return static_cast<Slots&>(*slots_[static_cast<size_t>(Slots::kCompany) - 1]);
  }
  template <typename Slots>
  const Slots& Of() const {
    return static_cast<const Slots&>(*slots_[static_cast<size_t>(Slots::kCompany) - 1]);
  }

  // The done flag and last text of a provider by company number (what the
  // cancel methods and the company-number methods need); nothing for a
  // number that names no provider.
  bool* DoneFlag(int company);
  std::u16string* LastText(int company);

 private:
  ProviderSlotsBase* Slots(int company);

  std::vector<std::unique_ptr<ProviderSlotsBase>> slots_;
};

// The maker of a provider's slots, for its descriptor's entry.
template <typename Slots>
std::unique_ptr<ProviderSlotsBase> MakeSlots() {
  return std::make_unique<Slots>();
}

}  // namespace qz
