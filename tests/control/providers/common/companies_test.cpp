// The provider table: numbers, tags, the rules the exchange takes from it,
// and the cancel methods.
#include "control/providers/common/companies.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "control/providers/arian/arian_provider.h"
#include "control/providers/common/result_slots.h"
#include "control/providers/navaco/navaco_provider.h"
#include "control/providers/sadad/sadad_provider.h"

namespace qz {
namespace {

TEST(Companies, NumbersAndTags) {
  ASSERT_EQ(Companies().size(), 12u);
  std::set<std::string_view> tags;
  for (int n = 1; n <= 12; ++n) {
    const CompanyInfo* c = FindCompany(n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_EQ(static_cast<int>(c->company), n);
    EXPECT_EQ(FindCompanyByTag(c->tag), c);
    tags.insert(c->tag);
  }
  EXPECT_EQ(tags.size(), 12u);
  EXPECT_EQ(FindCompany(10)->tag, "SADAD");
  EXPECT_EQ(FindCompany(9)->tag, "ASANPARDAKHT");
  int ready = 0;
  for (const CompanyInfo& c : Companies()) ready += c.needs_device_ready;
  EXPECT_EQ(ready, 8);
  EXPECT_FALSE(FindCompany(10)->needs_device_ready);
  EXPECT_TRUE(FindCompany(1)->needs_device_ready);
  EXPECT_EQ(FindCompany(7)->result_slice_ms, 10u);
  EXPECT_EQ(FindCompany(10)->result_slice_ms, 100u);
  EXPECT_EQ(FindCompany(0), nullptr);
  EXPECT_EQ(FindCompany(13), nullptr);
  EXPECT_EQ(FindCompanyByTag(kSadadAckTag), nullptr);  // no parser for the acknowledgement wait
  EXPECT_EQ(FindCompanyByTag("sadad"), nullptr);
  // Only Pardakht Novin Arian's wait marks the handshake acknowledged.
  for (const CompanyInfo& c : Companies()) {
    EXPECT_EQ(c.Wait().marks_ack, c.company == kArianProvider.company) << c.tag;
    EXPECT_EQ(c.Wait().tag, c.tag);
    EXPECT_EQ(&CompanyOf(c.company), &c);
    // The company-number methods call these without looking.
    EXPECT_TRUE(c.entry && c.entry->purchase && c.entry->parser && c.entry->copy_common &&
                c.entry->make_slots)
        << c.tag;
  }
}

// Each company number reaches slots of its own, made by its descriptor (the
// sanitizer's type check catches, in each provider's tests, slots made by
// another provider's entry).
TEST(Companies, EachProviderHasSlotsOfItsOwn) {
  ProviderResults r;
  std::set<const bool*> flags;
  std::set<const std::u16string*> texts;
  for (const CompanyInfo& c : Companies()) {
    ASSERT_NE(r.DoneFlag(c.Number()), nullptr) << c.tag;
    ASSERT_NE(r.LastText(c.Number()), nullptr) << c.tag;
    flags.insert(r.DoneFlag(c.Number()));
    texts.insert(r.LastText(c.Number()));
  }
  EXPECT_EQ(flags.size(), Companies().size());
  EXPECT_EQ(texts.size(), Companies().size());
  EXPECT_EQ(r.DoneFlag(static_cast<int>(kSadadProvider.company)), &r.Of<SadadSlots>().done);
  EXPECT_EQ(r.LastText(static_cast<int>(kNavacoProvider.company)), &r.Of<NavacoSlots>().last_text);
}

TEST(Companies, CancelMethods) {
  ProviderResults r;
  bool stop = false;
  EXPECT_FALSE(CancelProvider(r, 13, stop));
  EXPECT_FALSE(stop);
  EXPECT_TRUE(CancelProvider(r, 10, stop));
  EXPECT_TRUE(stop);
  EXPECT_TRUE(r.Of<SadadSlots>().done);
  EXPECT_FALSE(r.Of<NavacoSlots>().done);
  stop = false;
  EXPECT_TRUE(CancelProvider(r, 12, stop));
  EXPECT_TRUE(r.Of<NavacoSlots>().done && stop);
}

}  // namespace
}  // namespace qz
