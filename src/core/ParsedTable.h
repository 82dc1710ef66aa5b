#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/StringExtension.h"

// The rows of a game table (a header line, then one row a line), parsed once for each distinct text:
// every load of a save builds its city and track lists from the same tables again. Rows that do not
// parse are left out.
template <typename Row>
class ParsedTable {
public:
    template <typename ParseRow>
    const std::vector<Row>& rows(const std::string& text, ParseRow parseRow) {
        if (_parsed && text == _text) return _rows;
        _rows.clear();
        const auto lines = StringExtension::Split(text, "\n");
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            if (std::optional<Row> row = parseRow(lines[i])) _rows.push_back(std::move(*row));
        }
        _text = text;
        _parsed = true;
        return _rows;
    }

private:
    bool _parsed = false;
    std::string _text;
    std::vector<Row> _rows;
};
