// The checks of one provider's code tables: its row count, that the table is
// among those the provider list reaches (so the checks over every table see
// it), and what its lookup gives for chosen codes, rows and fallbacks alike.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "control/providers/common/code_table.h"
#include "control/providers/common/companies.h"

namespace qz::test {

struct CodeCase {
  int64_t code;
  std::u16string received, text;
};

inline void ExpectCodeTable(const CodeTable& table, size_t rows,
                            std::initializer_list<CodeCase> cases = {}) {
  EXPECT_EQ(table.rows.size(), rows) << table.name;
  const auto all = AllCodeTables();
  EXPECT_NE(std::find(all.begin(), all.end(), &table), all.end()) << table.name;
  for (const CodeCase& c : cases)
    EXPECT_EQ(table.TextOr(c.code, c.received), c.text) << table.name << " " << c.code;
}

struct TextCodeCase {
  std::u16string code, text;
};

inline void ExpectTextCodeTable(const TextCodeTable& table, size_t rows,
                                std::initializer_list<TextCodeCase> cases = {}) {
  EXPECT_EQ(table.rows.size(), rows) << table.name;
  const auto all = AllTextCodeTables();
  EXPECT_NE(std::find(all.begin(), all.end(), &table), all.end()) << table.name;
  for (const TextCodeCase& c : cases) EXPECT_EQ(table.TextOr(c.code), c.text) << table.name;
}

}  // namespace qz::test
