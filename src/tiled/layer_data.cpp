#include "tiled/layer_data.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <zlib.h>
#include <zstd.h>

namespace RayTiled
{

namespace
{

// Compressed layer data may not expand past this (64 Mi cells), so a small file cannot
// exhaust memory.
constexpr size_t maxDecodedBytes = size_t(1) << 28;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What atoll reads from the item: white space, a sign, decimal digits, saturating like
// strtoll. Works on the item alone, so white space never runs into the next line.
long long ReadInteger(std::string_view item)
{
    size_t i = 0;
    while (i < item.size() && IsSpace(item[i]))
    {
        i++;
    }
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-'))
    {
        negative = item[i] == '-';
        i++;
    }
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; i++)
    {
        const unsigned digit = unsigned(item[i] - '0');
        if (magnitude > (ULLONG_MAX - digit) / 10)
        {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
    {
        const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX) + 1;
        if (overflow || magnitude >= limit)
        {
            return LLONG_MIN;
        }
        return -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX))
    {
        return LLONG_MAX;
    }
    return static_cast<long long>(magnitude);
}

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
    {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z')
    {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9')
    {
        return c - '0' + 52;
    }
    if (c == '+')
    {
        return 62;
    }
    if (c == '/')
    {
        return 63;
    }
    return -1;
}

// Standard base64; white space anywhere is ignored (Tiled indents the data), "=" padding may
// only close the text, and a missing padding is accepted.
bool DecodeBase64(std::string_view text, std::vector<uint8_t> &bytes)
{
    uint32_t group = 0;
    int groupSize = 0;
    int padding = 0;
    for (const char c : text)
    {
        if (IsSpace(c))
        {
            continue;
        }
        if (c == '=')
        {
            padding++;
            continue;
        }
        const int value = Base64Value(c);
        if (value < 0 || padding > 0)
        {
            return false;
        }
        group = (group << 6) | uint32_t(value);
        groupSize++;
        if (groupSize == 4)
        {
            bytes.push_back(uint8_t(group >> 16));
            bytes.push_back(uint8_t(group >> 8));
            bytes.push_back(uint8_t(group));
            group = 0;
            groupSize = 0;
        }
    }
    // A last group of 2 or 3 characters holds 1 or 2 bytes; 1 character holds none.
    if (groupSize == 1 || padding > 2 || (padding > 0 && groupSize + padding != 4))
    {
        return false;
    }
    if (groupSize == 2)
    {
        bytes.push_back(uint8_t(group >> 4));
    }
    else if (groupSize == 3)
    {
        bytes.push_back(uint8_t(group >> 10));
        bytes.push_back(uint8_t(group >> 2));
    }
    return true;
}

// One zlib or gzip stream (windowBits chooses the wrapper), which must end properly.
bool Inflate(const std::vector<uint8_t> &input, int windowBits, std::vector<uint8_t> &output)
{
    z_stream stream = {};
    if (input.size() > UINT_MAX || inflateInit2(&stream, windowBits) != Z_OK)
    {
        return false;
    }
    stream.next_in = const_cast<Bytef *>(input.data());
    stream.avail_in = uInt(input.size());
    int status = Z_OK;
    while (status == Z_OK)
    {
        if (output.size() >= maxDecodedBytes)
        {
            break;
        }
        const size_t used = output.size();
        const size_t chunk = std::min<size_t>(std::max<size_t>(used, 16384), maxDecodedBytes - used);
        output.resize(used + chunk);
        stream.next_out = output.data() + used;
        stream.avail_out = uInt(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        output.resize(used + chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

// One or more Zstandard frames, the last one complete.
bool DecompressZstd(const std::vector<uint8_t> &input, std::vector<uint8_t> &output)
{
    ZSTD_DStream *stream = ZSTD_createDStream();
    if (stream == nullptr)
    {
        return false;
    }
    ZSTD_inBuffer in = {input.data(), input.size(), 0};
    size_t status = 1;
    bool ok = !input.empty();
    while (ok && (in.pos < in.size || status != 0))
    {
        if (output.size() >= maxDecodedBytes)
        {
            ok = false;
            break;
        }
        const size_t used = output.size();
        const size_t chunk = std::min<size_t>(std::max<size_t>(used, 16384), maxDecodedBytes - used);
        output.resize(used + chunk);
        ZSTD_outBuffer out = {output.data() + used, chunk, 0};
        const size_t before = in.pos;
        status = ZSTD_decompressStream(stream, &out, &in);
        output.resize(used + out.pos);
        if (ZSTD_isError(status))
        {
            ok = false;
        }
        else if (status != 0 && in.pos == in.size && in.pos == before && out.pos == 0)
        {
            ok = false; // the frame stops short
        }
    }
    ZSTD_freeDStream(stream);
    return ok && status == 0;
}

} // namespace

TileCell CellFromValue(uint32_t value)
{
    TileCell cell;
    cell.gid = uint16_t(value & 0xFFFFu);
    if (value & 0x80000000u)
    {
        cell.flags |= flipHorizontal;
    }
    if (value & 0x40000000u)
    {
        cell.flags |= flipVertical;
    }
    if (value & 0x20000000u)
    {
        cell.flags |= flipDiagonal;
    }
    return cell;
}

void DecodeCsvCells(std::string_view text, std::vector<TileCell> &cells)
{
    size_t lineStart = 0;
    while (lineStart < text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
        {
            lineEnd = text.size();
        }
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.empty())
        {
            continue;
        }
        // A comma closing the line (as Tiled ends every row but the last) begins no item.
        if (line.back() == ',')
        {
            line.remove_suffix(1);
        }
        size_t itemStart = 0;
        while (true)
        {
            size_t itemEnd = line.find(',', itemStart);
            const bool last = itemEnd == std::string_view::npos;
            if (last)
            {
                itemEnd = line.size();
            }
            const long long value = ReadInteger(line.substr(itemStart, itemEnd - itemStart));
            cells.push_back(CellFromValue(uint32_t(static_cast<unsigned long long>(value))));
            if (last)
            {
                break;
            }
            itemStart = itemEnd + 1;
        }
    }
}

bool DecodeBase64Cells(std::string_view text, std::string_view compression, std::vector<TileCell> &cells)
{
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text, bytes))
    {
        return false;
    }
    std::vector<uint8_t> decoded;
    if (compression.empty())
    {
        decoded = std::move(bytes);
    }
    else if (compression == "zlib")
    {
        if (!Inflate(bytes, 15, decoded))
        {
            return false;
        }
    }
    else if (compression == "gzip")
    {
        if (!Inflate(bytes, 15 + 16, decoded))
        {
            return false;
        }
    }
    else if (compression == "zstd")
    {
        if (!DecompressZstd(bytes, decoded))
        {
            return false;
        }
    }
    else
    {
        return false;
    }
    if (decoded.size() % 4 != 0)
    {
        return false;
    }
    cells.reserve(cells.size() + decoded.size() / 4);
    for (size_t i = 0; i < decoded.size(); i += 4)
    {
        const uint32_t value = uint32_t(decoded[i]) | uint32_t(decoded[i + 1]) << 8 |
                               uint32_t(decoded[i + 2]) << 16 | uint32_t(decoded[i + 3]) << 24;
        cells.push_back(CellFromValue(value));
    }
    return true;
}

} // namespace RayTiled
