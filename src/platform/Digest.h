#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// MD5 of the bytes of the text (UTF-8), as 32 lower-case hex digits.
std::string md5Hex(const std::string& text);
// Cryptographically secure random bytes (for salts); empty when the system source fails.
std::vector<uint8_t> secureRandomBytes(size_t count);

}  // namespace platform
