/*
 * Makes players' tokens, hashes them and reads them from a request's header, with an empty string
 * as the sign of failure in all three.
 */
#include "board/board_tokens.h"

#include <array>
#include <cstdint>
#include <openssl/evp.h>
#include <sys/random.h>

namespace
{
std::string Hexadecimal(const uint8_t *bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; i++)
    {
        // The high four bits come first, so the byte 0xA7 gives "a7".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}
} // namespace

std::string NewPlayerToken()
{
    std::array<uint8_t, 32> bytes{};
    // getrandom blocks only until the kernel's pool is first seeded, and gives up to 256 bytes
    // in one call.
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    {
        return {};
    }
    return Hexadecimal(bytes.data(), bytes.size());
}

std::string TokenHash(const std::string &token)
{
    std::array<uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The digest buffer has room for the longest hash OpenSSL makes; length says how much was
    // filled, 32 bytes here.
    if (EVP_Digest(token.data(), token.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
    {
        return {};
    }
    return Hexadecimal(digest.data(), length);
}

std::string BearerToken(const std::string &authorization)
{
    const std::string scheme = "Bearer ";
    // Something must follow the scheme's seven characters, so "Bearer " alone gives an empty
    // token.
    if (authorization.size() <= scheme.size() || authorization.compare(0, scheme.size(), scheme) != 0)
    {
        return {};
    }
    return authorization.substr(scheme.size());
}
