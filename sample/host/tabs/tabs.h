// The rows of each provider tab of PageControl1, one file a tab.
#pragma once

#include "sample/host/rows.h"

namespace qz::orvalin::tabs {

extern const Tables kSadad;  // tab 1, TabSheet1

}  // namespace qz::orvalin::tabs
