// Parsian end to end: its row of the provider contract suite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/providers/parsian/parsian_exchange.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/parsian_terminal.h"

namespace qz {
namespace {

using test::EndToEndRun;

bool Buy(EndToEndRun& run, int32_t amount, int16_t port_no, std::u16string service = u"") {
  ParsianPurchaseArgs args;
  args.Amount = DecimalText(amount);
  args.PortNO = port_no;
  args.Service = std::move(service);
  return ParsianPurchase(run.ctx(), run.buffer(), run.results(), args);
}

const test::EndToEndRows kRows({{
    .name = "parsian",
    .company = kParsianProvider.company,
    .bank_ms = 1500,
    .terminal = test::TerminalOf<sim::SimParsianTerminal>(),
    .buy = [](EndToEndRun& run, int32_t amount,
              int16_t port_no) { return Buy(run, amount, port_no); },
    .read = test::ReadWith<8, ParsianResultMethod>,
    .success = u"تراکنش با موفقيت انجام شد",
    .answered = {.fields = {{1, u"456789"}, {3, u"1500"}, {7, u"0"}},
                 .also =
                     [](EndToEndRun& run, const std::vector<std::u16string>&) {
                       const auto& seen = run.Term<sim::SimParsianTerminal>().seen();
                       ASSERT_EQ(seen.size(), 1u);
                       EXPECT_EQ(seen[0].problem, "");
                     }},
    .declined = {.fault = test::FaultOf(sim::ParsianFault::Decline),
                 .res = u"موجودي کافي نيست",
                 .fields = {{7, u"51"}}},
    // An answer that never completes; its fields emptied when the request
    // went out.
    .cancelled = {.fault = test::FaultOf(sim::ParsianFault::Incomplete),
                  .after_ms = 20000,
                  .fields = {{1, u""}}},
    .refusals = {test::RefusedPort(0),
                 {"a service too long",
                  [](EndToEndRun& run) {
                    return Buy(run, run.row.amount, 1, std::u16string(449, u's'));
                  }},
                 test::RefusedWithNoBoxSinceTheStart()},
    .no_way_out = true,
}});

}  // namespace
}  // namespace qz
