/*
 * Keeps the list of end-to-end rows that each provider file fills through a static EndToEndRows
 * object, and hands it to the contract suite through EndToEndCases. OnBox tests one box kind
 * against a BoxSet mask. RefusedPort and RefusedWithNoBoxSinceTheStart build the refusals most
 * rows share.
 */
#include "tests/control/providers/end_to_end_cases.h"

#include <algorithm>
#include <string>

namespace qz::test {

namespace {

// A function-local static exists before the first EndToEndRows constructor in any file uses it,
// whatever order the files are initialised in.
std::vector<EndToEndCase>& Rows() {
  static std::vector<EndToEndCase> rows;
  return rows;
}

}  // namespace

bool OnBox(unsigned boxes, AnyBox box) {
  switch (box) {
    case AnyBox::Feature:
      return (boxes & kOnFeatureBox) != 0;
    case AnyBox::Report:
      return (boxes & kOnReportBox) != 0;
    case AnyBox::Storage:
      return (boxes & kOnStorageBox) != 0;
  }
  return false;
}

Refusal RefusedPort(int16_t port) {
  return {"port " + std::to_string(port),
          [port](EndToEndRun& run) { return run.row.buy(run, run.row.amount, port); }};
}

Refusal RefusedWithNoBoxSinceTheStart() {
  return {"no box found since the start", [](EndToEndRun& run) {
            // Marking the selection not ready before buying on the valid port 1 makes the missing
            // box the only reason to refuse.
            run.bench.selection().DeviceReady = false;
            return run.row.buy(run, run.row.amount, 1);
          }};
}

EndToEndRows::EndToEndRows(std::vector<EndToEndCase> rows) {
  std::vector<EndToEndCase>& all = Rows();
  for (EndToEndCase& row : rows) {
    // In company order, a provider's rows in the order it gives them.
    const auto after = std::find_if(all.begin(), all.end(), [&](const EndToEndCase& r) {
      // Rows go before the first row of a higher company. With companies 1, 1, 3 registered, a new
      // company-2 row lands after both 1s, so rows of the same company keep the order they were
      // given in.
      return static_cast<int>(r.company) > static_cast<int>(row.company);
    });
    all.insert(after, std::move(row));
  }
}

const std::vector<EndToEndCase>& EndToEndCases() { return Rows(); }

}  // namespace qz::test
