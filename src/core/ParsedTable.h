#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/StringExtension.h"

// The rows of a game table (a header line, then one row a line), parsed once for each distinct text:
// every load of a save builds its city and track lists from the same tables again, and the start-up
// check reads the same parse. Rows that do not parse are left out; the first of them is remembered.
template <typename Row>
class ParsedTable {
public:
    template <typename ParseRow>
    const ParsedTable& parse(const std::string& text, ParseRow parseRow) {
        if (_parsed && text == _text) return *this;
        _rows.clear();
        _lines.clear();
        _firstUnread = 0;
        const auto lines = StringExtension::Split(text, "\n");
        for (size_t i = 1; i < lines.size(); ++i) {
            // Blank lines (a final line feed) are no rows.
            if (StringExtension::Trim(lines[i]).empty()) continue;
            if (std::optional<Row> row = parseRow(lines[i])) {
                _rows.push_back(std::move(*row));
                _lines.push_back(int(i) + 1);
            } else if (_firstUnread == 0) {
                _firstUnread = int(i) + 1;
            }
        }
        _text = text;
        _parsed = true;
        return *this;
    }
    template <typename ParseRow>
    const std::vector<Row>& rows(const std::string& text, ParseRow parseRow) {
        return parse(text, parseRow).rows();
    }

    const std::vector<Row>& rows() const { return _rows; }
    const std::vector<int>& lines() const { return _lines; }  // each row's 1-based line in the text
    int firstUnreadLine() const { return _firstUnread; }      // 0: every row parsed

private:
    bool _parsed = false;
    std::string _text;
    std::vector<Row> _rows;
    std::vector<int> _lines;
    int _firstUnread = 0;
};
