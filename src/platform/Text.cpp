/*
 * Converts between UTF-8 and code points, and classifies and capitalises code points with
 * utf8proc. Text is capitalised by decoding it, mapping each code point and encoding the results
 * again. Bad input is never reported: it turns into U+FFFD on the way in or out.
 */
#include "platform/Text.h"

#include <utf8proc.h>

namespace platform {

std::vector<char32_t> utf8Decode(const std::string& text) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = utf8proc_ssize_t(text.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) {
            out.push_back(0xFFFD);
            // Skipping a single byte keeps the loop moving and picks up valid text right after it:
            // 'A', 0xFF, 'B' gives three code points.
            n = 1;
        } else {
            out.push_back(char32_t(cp));
        }
        p += n;
        left -= n;
    }
    return out;
}

std::string utf8Encode(char32_t codepoint) {
    utf8proc_uint8_t buf[4];
    // A surrogate such as 0xD800 or a value above 0x10FFFF has no UTF-8 form, so U+FFFD is written
    // instead.
    const auto cp =
        utf8proc_codepoint_valid(utf8proc_int32_t(codepoint)) ? utf8proc_int32_t(codepoint) : 0xFFFD;
    const utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
    return std::string(reinterpret_cast<const char*>(buf), size_t(n));
}

std::string utf8Encode(const std::vector<char32_t>& codepoints) {
    std::string out;
    for (char32_t c : codepoints) out += utf8Encode(c);
    return out;
}

bool isLetter(char32_t c) {
    if (!utf8proc_codepoint_valid(utf8proc_int32_t(c))) return false;
    switch (utf8proc_category(utf8proc_int32_t(c))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

bool isDigit(char32_t c) {
    return utf8proc_codepoint_valid(utf8proc_int32_t(c)) &&
           utf8proc_category(utf8proc_int32_t(c)) == UTF8PROC_CATEGORY_ND;
}

char32_t toUpper(char32_t c) {
    if (!utf8proc_codepoint_valid(utf8proc_int32_t(c))) return c;
    return char32_t(utf8proc_toupper(utf8proc_int32_t(c)));
}

std::string toUpper(const std::string& text) {
    std::string out;
    // Only a first guess, as a capital can differ in length: U+0131 takes two bytes and its
    // capital 'I' one.
    out.reserve(text.size());
    for (char32_t c : utf8Decode(text)) out += utf8Encode(toUpper(c));
    return out;
}

}  // namespace platform
