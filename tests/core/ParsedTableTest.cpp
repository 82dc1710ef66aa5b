#include <gtest/gtest.h>

#include "core/ParsedTable.h"
#include "core/StringExtension.h"

namespace {
std::optional<int> rowNumber(const std::string& row) { return StringExtension::StrictInt32(row); }
}  // namespace

// A table is parsed once for each text it is given: the same text again reuses the rows, another text
// (a changed table, another world) is parsed anew, the header and rows that do not parse left out.
TEST(ParsedTable, ParsesEachDistinctTextOnce) {
    ParsedTable<int> table;
    int parses = 0;
    const auto counting = [&](const std::string& row) {
        ++parses;
        return rowNumber(row);
    };
    const std::string first = "id\n1\n\nx\n2\n", second = "id\n7\n";
    EXPECT_EQ(table.rows(first, counting), (std::vector<int>{1, 2}));
    EXPECT_EQ(parses, 3);
    EXPECT_EQ(table.rows(first, counting), (std::vector<int>{1, 2}));
    EXPECT_EQ(parses, 3);
    EXPECT_EQ(table.rows(second, counting), (std::vector<int>{7}));
    EXPECT_EQ(table.rows(first, counting), (std::vector<int>{1, 2}));
    EXPECT_EQ(parses, 7);
    EXPECT_TRUE(table.rows("id", counting).empty());
}
