#include "tiled/layer_data.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <zlib.h>
#include <zstd.h>

namespace RayTiled
{

namespace
{

// Decompressed bytes are taken this many at a time.
constexpr size_t outputChunk = 64 * 1024;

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
        const unsigned digit = static_cast<unsigned>(item[i] - '0');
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
        group = (group << 6) | static_cast<uint32_t>(value);
        groupSize++;
        if (groupSize == 4)
        {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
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
        bytes.push_back(static_cast<uint8_t>(group >> 4));
    }
    else if (groupSize == 3)
    {
        bytes.push_back(static_cast<uint8_t>(group >> 10));
        bytes.push_back(static_cast<uint8_t>(group >> 2));
    }
    return true;
}

// Decoded bytes become cells as they come, so no copy of the whole data is ever held, and
// decoding stops at the first byte past the cells allowed.
struct CellSink
{
    std::vector<TileCell> &cells;
    size_t maxBytes; // the allowed cells, in bytes
    size_t bytes = 0;
    uint32_t pending = 0; // bytes of a value not yet complete, little-endian
    bool longer = false;
};

CellSink MakeSink(std::vector<TileCell> &cells, size_t maxCells)
{
    return CellSink{cells, maxCells > SIZE_MAX / 4 ? SIZE_MAX / 4 * 4 : maxCells * 4};
}

// How many bytes a decompressor should give next: up to the allowed end and one byte more,
// which tells that the data goes on.
size_t Wanted(const CellSink &sink, size_t chunk)
{
    return std::min(chunk, sink.maxBytes - sink.bytes + 1);
}

void FeedByte(CellSink &sink, uint8_t byte)
{
    sink.pending |= static_cast<uint32_t>(byte) << (8 * (sink.bytes % 4));
    sink.bytes++;
    if (sink.bytes % 4 == 0)
    {
        sink.cells.push_back(CellFromValue(sink.pending));
        sink.pending = 0;
    }
}

// False once the data has gone past the allowed cells.
bool Feed(CellSink &sink, const uint8_t *data, size_t count)
{
    const size_t room = sink.maxBytes - sink.bytes;
    const size_t taken = std::min(count, room);
    size_t i = 0;
    for (; i < taken && sink.bytes % 4 != 0; i++)
    {
        FeedByte(sink, data[i]);
    }
    for (; i + 4 <= taken; i += 4)
    {
        sink.cells.push_back(CellFromValue(
            static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
            static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24));
        sink.bytes += 4;
    }
    for (; i < taken; i++)
    {
        FeedByte(sink, data[i]);
    }
    sink.longer = count > room;
    return !sink.longer;
}

// The outcome of a decoder that stopped, well or not; invalid data leaves no cells behind.
CellDecoding Finish(CellSink &sink, size_t firstCell, bool ended)
{
    const size_t decoded = sink.cells.size() - firstCell;
    if (sink.longer)
    {
        return {DataEnd::Longer, decoded};
    }
    if (!ended || sink.bytes % 4 != 0)
    {
        sink.cells.resize(firstCell);
        return {DataEnd::Invalid, decoded};
    }
    return {DataEnd::Whole, decoded};
}

// One zlib or gzip stream (windowBits chooses the wrapper), which must end properly unless it
// holds more than the allowed cells.
bool Inflate(const std::vector<uint8_t> &input, int windowBits, CellSink &sink)
{
    z_stream stream = {};
    if (input.size() > UINT_MAX || inflateInit2(&stream, windowBits) != Z_OK)
    {
        return false;
    }
    stream.next_in = const_cast<Bytef *>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    std::vector<uint8_t> chunk(outputChunk);
    int status = Z_OK;
    while (status == Z_OK)
    {
        const size_t wanted = Wanted(sink, chunk.size());
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(wanted);
        status = inflate(&stream, Z_NO_FLUSH);
        if (!Feed(sink, chunk.data(), wanted - stream.avail_out))
        {
            break;
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

// A frame may ask for a history window as large as it likes, and the decoder would set that
// much memory aside; no larger window is accepted than the allowed bytes need, or than the
// 8 MiB that zstd's own levels up to 19 write.
int WindowLogMax(size_t maxBytes)
{
    int log = 23;
    while (log < 27 && (static_cast<size_t>(1) << log) < maxBytes)
    {
        log++;
    }
    return log;
}

// One or more Zstandard frames, the last one complete unless they hold more than the allowed
// cells.
bool DecompressZstd(const std::vector<uint8_t> &input, CellSink &sink)
{
    ZSTD_DStream *stream = ZSTD_createDStream();
    if (stream == nullptr)
    {
        return false;
    }
    ZSTD_DCtx_setParameter(stream, ZSTD_d_windowLogMax, WindowLogMax(sink.maxBytes));
    std::vector<uint8_t> chunk(outputChunk);
    ZSTD_inBuffer in = {input.data(), input.size(), 0};
    size_t status = 1;
    bool ok = !input.empty();
    while (ok && (in.pos < in.size || status != 0))
    {
        ZSTD_outBuffer out = {chunk.data(), Wanted(sink, chunk.size()), 0};
        const size_t before = in.pos;
        status = ZSTD_decompressStream(stream, &out, &in);
        if (ZSTD_isError(status) || !Feed(sink, chunk.data(), out.pos))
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

// The decoded size that the data declares, 0 when it declares none: the first Zstandard
// frame's content size, or the size modulo 2^32 that closes a gzip stream.
size_t DeclaredSize(const std::vector<uint8_t> &bytes, std::string_view compression)
{
    if (compression.empty())
    {
        return bytes.size();
    }
    if (compression == "gzip" && bytes.size() >= 18)
    {
        const uint8_t *end = bytes.data() + bytes.size();
        return static_cast<size_t>(end[-4]) | static_cast<size_t>(end[-3]) << 8 |
               static_cast<size_t>(end[-2]) << 16 | static_cast<size_t>(end[-1]) << 24;
    }
    if (compression == "zstd")
    {
        const unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
        if (size != ZSTD_CONTENTSIZE_ERROR && size != ZSTD_CONTENTSIZE_UNKNOWN && size <= SIZE_MAX)
        {
            return static_cast<size_t>(size);
        }
    }
    return 0;
}

} // namespace

TileCell CellFromValue(uint32_t value)
{
    TileCell cell;
    cell.gid = static_cast<uint16_t>(value & 0xFFFFu);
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

CellDecoding DecodeCsvCells(std::string_view text, size_t maxCells, std::vector<TileCell> &cells)
{
    size_t appended = 0;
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
            if (appended == maxCells)
            {
                return {DataEnd::Longer, appended};
            }
            size_t itemEnd = line.find(',', itemStart);
            const bool last = itemEnd == std::string_view::npos;
            if (last)
            {
                itemEnd = line.size();
            }
            const long long value = ReadInteger(line.substr(itemStart, itemEnd - itemStart));
            cells.push_back(CellFromValue(static_cast<uint32_t>(static_cast<unsigned long long>(value))));
            appended++;
            if (last)
            {
                break;
            }
            itemStart = itemEnd + 1;
        }
    }
    return {DataEnd::Whole, appended};
}

CellDecoding DecodeBase64Cells(std::string_view text, std::string_view compression, size_t maxCells,
                               std::vector<TileCell> &cells)
{
    // The base64 text is part of the map file, so its bytes cost no more than the file.
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text, bytes))
    {
        return {DataEnd::Invalid, 0};
    }
    const size_t firstCell = cells.size();
    CellSink sink = MakeSink(cells, maxCells);
    // Room for the cells the data says it holds, so that a large layer is not copied as it
    // grows; a false size costs address space only, and never past the allowed cells.
    cells.reserve(firstCell + std::min(DeclaredSize(bytes, compression), sink.maxBytes) / 4);
    bool ended = false;
    if (compression.empty())
    {
        Feed(sink, bytes.data(), bytes.size());
        ended = true;
    }
    else if (compression == "zlib")
    {
        ended = Inflate(bytes, 15, sink);
    }
    else if (compression == "gzip")
    {
        ended = Inflate(bytes, 15 + 16, sink);
    }
    else if (compression == "zstd")
    {
        ended = DecompressZstd(bytes, sink);
    }
    return Finish(sink, firstCell, ended);
}

} // namespace RayTiled
