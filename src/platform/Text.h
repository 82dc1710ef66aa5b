#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Unicode helpers for typed names. Invalid UTF-8 bytes decode as U+FFFD.
std::vector<char32_t> utf8Decode(const std::string& text);
std::string utf8Encode(const std::vector<char32_t>& codepoints);
std::string utf8Encode(char32_t codepoint);
bool isLetter(char32_t c);  // any Unicode letter category (Lu, Ll, Lt, Lm, Lo)
bool isDigit(char32_t c);   // decimal digits (Nd)
char32_t toUpper(char32_t c);
std::string toUpper(const std::string& text);  // by code point, unchanged where there is no simple capital

}  // namespace platform
