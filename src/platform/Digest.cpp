/*
 * Computes MD5 text digests and draws random bytes through OpenSSL, with an empty result standing
 * for failure in both cases.
 */
#include "platform/Digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace platform {

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr) != 1) return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

std::vector<uint8_t> secureRandomBytes(size_t count) {
    std::vector<uint8_t> out(count);
    // A count of zero skips the call and gives the same empty vector as a failure.
    if (count > 0 && RAND_bytes(out.data(), int(count)) != 1) return {};
    return out;
}

}  // namespace platform
