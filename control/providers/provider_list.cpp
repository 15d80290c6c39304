// The provider list: every provider's descriptor, in company-number order.
// Adding a provider is its folder and one line here.
#include "control/providers/arian/arian_provider.h"
#include "control/providers/asan/asan_provider.h"
#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/fanava/fanava_provider.h"
#include "control/providers/irankish/irankish_provider.h"
#include "control/providers/mabna/mabna_provider.h"
#include "control/providers/navaco/navaco_provider.h"
#include "control/providers/parsian/parsian_provider.h"
#include "control/providers/pasargad/pasargad_provider.h"
#include "control/providers/sadad/sadad_provider.h"
#include "control/providers/saman/saman_provider.h"
#include "control/providers/sayan/sayan_provider.h"

namespace qz {

namespace {

// The order of this array is the order Companies() hands out, and the check below ties each
// position to a company number: Pasargad at index 5 is company 6, and Sadad at index 9 is company
// 10.
constexpr CompanyInfo kProviders[] = {
    kSayanProvider,  kArianProvider,    kSamanProvider,       kParsianProvider,
    kFanavaProvider, kPasargadProvider, kBehpardakhtProvider, kIranKishProvider,
    kAsanProvider,   kSadadProvider,    kMabnaProvider,       kNavacoProvider,
};

// Checked at compile time, so a row out of place stops the build.
static_assert(NumberedInOrder(kProviders), "entry n of the list is company n + 1");

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const CompanyInfo> Companies() { return kProviders; }

}  // namespace qz
