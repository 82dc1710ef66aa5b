#include "core/BlockWriter.h"

#include <algorithm>

// Doubling keeps the cost of growing proportional to the text written.
void BlockWriter::grow(size_t n) { _buf.resize(std::max(_buf.size() * 2, _len + n + 256)); }

// Plain decimal digits, never an exponent: the block's number reader takes no "1.7e+09". The buffer
// holds the longest fixed form of a double (about 330 characters).
void BlockWriter::field(std::string_view key, double value) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    field(key, std::string_view(buf, size_t(res.ptr - buf)));
}

void BlockWriter::field(std::string_view key, float value) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    field(key, std::string_view(buf, size_t(res.ptr - buf)));
}
