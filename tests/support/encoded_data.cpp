/*
 * Turns raw bytes into the forms a map's layer data can take. The two functions are independent:
 * for compressed base64 a caller runs Compress first and encodes its result.
 */
#include "support/encoded_data.h"

#include <cstdint>

#include <zstd.h>

std::string Base64(const std::string &bytes)
{
    static const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        // Going through uint8_t keeps a signed char of 0x80 or more from spreading ones over the
        // group's upper bits.
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
        {
            group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        }
        if (i + 2 < bytes.size())
        {
            group |= uint32_t(uint8_t(bytes[i + 2]));
        }
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

std::string Compress(const std::string &bytes, const std::string &compression, int zlibLevel)
{
    if (compression == "zstd")
    {
        std::string out(ZSTD_compressBound(bytes.size()), '\0');
        out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
        return out;
    }
    if (compression != "zlib" && compression != "gzip")
    {
        return bytes;
    }
    z_stream stream = {};
    // 15 is the largest window; adding 16 asks zlib for a gzip wrapper instead of its own.
    deflateInit2(&stream, zlibLevel, Z_DEFLATED, compression == "gzip" ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // deflateBound made out large enough for one finishing call; total_out then cuts it to the
    // bytes written.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
