#include "tiled/layer_data.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include <libdeflate.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include "tiled/large_room.h"

namespace RayTiled
{

namespace
{

// Decompressed bytes are taken this many at a time.
constexpr size_t outputChunk = 64 * 1024;
// Deflate makes no byte stand for more than this many, so a zlib or gzip stream inflates to no
// more than this many times its length, whatever it says of itself.
constexpr size_t maxInflation = 1032;
// Without a size to go by, room is first made for data this many times as long as the stream,
// and each time it runs out, for this many times as much again.
constexpr size_t guessedInflation = 8;
constexpr size_t roomGrowth = 4;
// No Zstandard block gives more than this many bytes.
constexpr size_t zstdBlockMax = 128 * 1024;

// The value of each character in base64; the marks above 63 tell the other characters apart.
constexpr uint8_t spaceMark = 64;
constexpr uint8_t paddingMark = 65;
constexpr uint8_t invalidMark = 66;

constexpr std::array<uint8_t, 256> MakeBase64Values()
{
    std::array<uint8_t, 256> values = {};
    for (uint8_t &value : values)
    {
        value = invalidMark;
    }
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
    {
        values[static_cast<unsigned char>(c)] = spaceMark;
    }
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (uint8_t i = 0; i < 64; i++)
    {
        values[static_cast<unsigned char>(alphabet[i])] = i;
    }
    values['='] = paddingMark;
    return values;
}
constexpr std::array<uint8_t, 256> base64Values = MakeBase64Values();

// Decoded base64 bytes are handed on this many at a time: whole groups of three, and whole
// values of four.
constexpr size_t base64Chunk = 48 * 1024;

// For the four characters of a group, one table each: the character's six bits already in the
// places of the group's three bytes as they lie in memory, read as a little-endian word, so a
// group is four look-ups joined by "or". Anything but the 64 characters sets the top byte.
struct GroupTables
{
    std::array<uint32_t, 256> place[4];
};

constexpr GroupTables MakeGroupTables()
{
    GroupTables tables = {};
    for (int c = 0; c < 256; c++)
    {
        const uint32_t v = base64Values[c];
        if (v > 63)
        {
            for (auto &place : tables.place)
            {
                place[c] = 0xFF000000u;
            }
            continue;
        }
        tables.place[0][c] = v << 2;
        tables.place[1][c] = v >> 4 | (v & 0x0Fu) << 12;
        tables.place[2][c] = (v >> 2) << 8 | (v & 0x03u) << 22;
        tables.place[3][c] = v << 16;
    }
    return tables;
}
constexpr GroupTables groupTables = MakeGroupTables();

template <typename Take> bool DecodeBase64(std::string_view text, Take take)
{
    // One byte more than a chunk: a group is stored as a whole word.
    const std::unique_ptr<uint8_t[]> chunk(new uint8_t[base64Chunk + 1]);
    size_t used = 0;
    bool taking = true;
    const auto put = [&](uint32_t group, int count)
    {
        if (used + 3 > base64Chunk)
        {
            taking = taking && take(chunk.get(), used);
            used = 0;
        }
        for (int i = 0; i < count; i++)
        {
            chunk[used++] = static_cast<uint8_t>(group >> (16 - 8 * i));
        }
    };
    const auto *at = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = at + text.size();
    uint32_t group = 0;
    int groupSize = 0;
    int padding = 0;
    while (at < end)
    {
        // Whole groups of four characters, nearly all of the text, go at once; white space,
        // padding and anything else go one character at a time below.
        while (groupSize == 0 && padding == 0 && end - at >= 4)
        {
            if constexpr (std::endian::native == std::endian::little)
            {
                const uint32_t bytes = groupTables.place[0][at[0]] | groupTables.place[1][at[1]] |
                                       groupTables.place[2][at[2]] | groupTables.place[3][at[3]];
                if ((bytes & 0xFF000000u) != 0)
                {
                    break;
                }
                if (used + 3 > base64Chunk)
                {
                    taking = taking && take(chunk.get(), used);
                    used = 0;
                }
                std::memcpy(chunk.get() + used, &bytes, sizeof(bytes));
                used += 3;
            }
            else
            {
                const uint32_t a = base64Values[at[0]];
                const uint32_t b = base64Values[at[1]];
                const uint32_t c = base64Values[at[2]];
                const uint32_t d = base64Values[at[3]];
                if ((a | b | c | d) > 63)
                {
                    break;
                }
                put(a << 18 | b << 12 | c << 6 | d, 3);
            }
            at += 4;
        }
        if (at == end)
        {
            break;
        }
        const uint8_t value = base64Values[*at++];
        if (value == spaceMark)
        {
            continue;
        }
        if (value == paddingMark)
        {
            padding++;
            continue;
        }
        if (value == invalidMark || padding > 0)
        {
            return false;
        }
        group = (group << 6) | value;
        groupSize++;
        if (groupSize == 4)
        {
            put(group, 3);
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
        put(group << 12, 1);
    }
    else if (groupSize == 3)
    {
        put(group << 6, 2);
    }
    if (taking && used > 0)
    {
        take(chunk.get(), used);
    }
    return true;
}

// Decoded bytes become cells as they come, so no copy of the whole data is ever held, and
// decoding stops at the first byte past the cells allowed.
struct CellSink
{
    std::vector<TileCell> &cells;
    size_t maxBytes;    // the allowed cells, in bytes
    size_t maxCapacity; // the most cells the vector is ever given room for, those before included
    size_t bytes = 0;
    uint32_t pending = 0; // bytes of a value not yet complete, little-endian
    bool longer = false;
};

CellSink MakeSink(std::vector<TileCell> &cells, size_t maxCells)
{
    const size_t allowed = std::min(maxCells, SIZE_MAX / 4 - cells.size());
    return CellSink{cells, allowed * 4, cells.size() + allowed};
}

// Room for count more cells, grown as the vector grows, but never past the allowed cells: the
// room is what the cells cost, whatever the data said it would hold.
void MakeRoom(CellSink &sink, size_t count)
{
    const size_t needed = sink.cells.size() + count;
    if (needed > sink.cells.capacity())
    {
        sink.cells.reserve(std::min(std::max(needed, 2 * sink.cells.capacity()), sink.maxCapacity));
    }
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
        MakeRoom(sink, 1);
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
    // Whole values go through a pointer into room made for all of them at once: appended one
    // by one, each store would make the compiler fetch the vector's end anew.
    const size_t values = (taken - i) / 4;
    if (values > 0)
    {
        const size_t firstNew = sink.cells.size();
        MakeRoom(sink, values);
        sink.cells.resize(firstNew + values);
        TileCell *const out = sink.cells.data() + firstNew;
        for (size_t v = 0; v < values; v++, i += 4)
        {
            out[v] = CellFromValue(static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
                                   static_cast<uint32_t>(data[i + 2]) << 16 |
                                   static_cast<uint32_t>(data[i + 3]) << 24);
        }
        sink.bytes += values * 4;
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
    if (!sink.longer && (!ended || sink.bytes % 4 != 0))
    {
        sink.cells.resize(firstCell);
        return {DataEnd::Invalid, decoded};
    }
    return {sink.longer ? DataEnd::Longer : DataEnd::Whole, decoded};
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

// The most one Zstandard frame can give, from its block headers alone: a raw or RLE block gives
// exactly its size, a compressed one at most the block maximum, a skippable frame nothing.
// Whatever the frame says its content is, it cannot give more. 0 when the blocks do not parse:
// such data does not decode, and no room need be made for it.
size_t ZstdFrameBound(const uint8_t *frame, size_t size)
{
    constexpr uint32_t skippableMagic = 0x184D2A50; // and the 15 values above it
    if (size < 5)
    {
        return 0;
    }
    const uint32_t magic = static_cast<uint32_t>(frame[0]) | static_cast<uint32_t>(frame[1]) << 8 |
                           static_cast<uint32_t>(frame[2]) << 16 | static_cast<uint32_t>(frame[3]) << 24;
    if ((magic & 0xFFFFFFF0u) == skippableMagic)
    {
        return 0;
    }
    constexpr size_t dictionaryIdSizes[4] = {0, 1, 2, 4};
    constexpr size_t contentSizeSizes[4] = {0, 2, 4, 8}; // the first is 1 in a single segment
    const uint8_t descriptor = frame[4];
    const bool singleSegment = (descriptor & 0x20) != 0;
    const size_t contentSizeSize =
        descriptor >> 6 == 0 && singleSegment ? 1 : contentSizeSizes[descriptor >> 6];
    size_t at = 5 + (singleSegment ? 0 : 1) + dictionaryIdSizes[descriptor & 3] + contentSizeSize;
    size_t bound = 0;
    for (;;)
    {
        if (at + 3 > size)
        {
            return 0;
        }
        const uint32_t header = static_cast<uint32_t>(frame[at]) | static_cast<uint32_t>(frame[at + 1]) << 8 |
                                static_cast<uint32_t>(frame[at + 2]) << 16;
        const bool last = (header & 1) != 0;
        const uint32_t type = (header >> 1) & 3;
        const size_t blockSize = header >> 3;
        at += 3;
        if (type == 0) // raw
        {
            bound += blockSize;
            at += blockSize;
        }
        else if (type == 1) // RLE: one byte repeated
        {
            bound += blockSize;
            at += 1;
        }
        else if (type == 2) // compressed
        {
            bound += zstdBlockMax;
            at += blockSize;
        }
        else
        {
            return 0;
        }
        if (last)
        {
            return bound;
        }
    }
}

// The same for every frame of the data; 0 when they do not parse.
size_t ZstdBound(const std::vector<uint8_t> &bytes)
{
    size_t bound = 0;
    for (size_t at = 0; at < bytes.size();)
    {
        const size_t frameSize = ZSTD_findFrameCompressedSize(bytes.data() + at, bytes.size() - at);
        if (ZSTD_isError(frameSize))
        {
            return 0;
        }
        const size_t frameBound = ZstdFrameBound(bytes.data() + at, frameSize);
        if (frameBound > SIZE_MAX - bound)
        {
            return SIZE_MAX;
        }
        bound += frameBound;
        at += frameSize;
    }
    return bound;
}

// The window a Zstandard frame's header asks for, from its window descriptor; a frame in a single
// segment has none, its window being its content.
uint64_t ZstdWindowSize(const std::vector<uint8_t> &bytes)
{
    const uint8_t descriptor = bytes[5];
    const uint64_t base = static_cast<uint64_t>(1) << (10 + (descriptor >> 3));
    return base + base / 8 * (descriptor & 7);
}

// Whether the data can be decompressed at once, with nothing but its outcome lost: exactly one
// gzip stream whose header carries no checksum of its own (libdeflate skips it unchecked), one
// zlib stream, or exactly one Zstandard frame of a stated size whose window is no wider than the
// streaming decoder allows: in a single segment the window is the content, otherwise the header
// says how wide it is.
bool DecompressibleAtOnce(const std::vector<uint8_t> &bytes, std::string_view compression, size_t maxBytes)
{
    if (compression == "zlib")
    {
        return true;
    }
    if (compression == "gzip")
    {
        constexpr uint8_t headerChecksum = 0x02;
        return bytes.size() >= 4 && (bytes[3] & headerChecksum) == 0;
    }
    if (compression == "zstd")
    {
        constexpr uint8_t singleSegment = 0x20;
        return bytes.size() >= 6 &&
               ZSTD_findFrameCompressedSize(bytes.data(), bytes.size()) == bytes.size() &&
               ZSTD_getFrameContentSize(bytes.data(), bytes.size()) != ZSTD_CONTENTSIZE_UNKNOWN &&
               ((bytes[4] & singleSegment) != 0 || ZstdWindowSize(bytes) <= static_cast<uint64_t>(1)
                                                                                << WindowLogMax(maxBytes));
    }
    return false;
}

// The most the data can really decompress to, read from its structure, never from a size it
// states: a stated size is only a claim, and room made for a false one is memory zeroed for
// nothing.
size_t TrueBound(const std::vector<uint8_t> &bytes, std::string_view compression)
{
    if (compression == "zstd")
    {
        return ZstdBound(bytes);
    }
    return bytes.size() > SIZE_MAX / maxInflation ? SIZE_MAX : bytes.size() * maxInflation;
}

// The size the data states: the size modulo 2^32 that closes a gzip stream, or the first
// Zstandard frame's content size; 0 when it states none, as zlib never does.
size_t StatedSize(const std::vector<uint8_t> &bytes, std::string_view compression)
{
    if (compression == "gzip" && bytes.size() >= 18)
    {
        const uint8_t *end = bytes.data() + bytes.size();
        return static_cast<size_t>(end[-4]) | static_cast<size_t>(end[-3]) << 8 |
               static_cast<size_t>(end[-2]) << 16 | static_cast<size_t>(end[-1]) << 24;
    }
    if (compression == "zstd")
    {
        const unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
        if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR)
        {
            return 0;
        }
        return size > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(size);
    }
    return 0;
}

// Room for the data at first: what it states, or for zlib, a guess from its length.
size_t FirstRoom(const std::vector<uint8_t> &bytes, std::string_view compression)
{
    if (compression == "zlib")
    {
        return bytes.size() > SIZE_MAX / guessedInflation ? SIZE_MAX : bytes.size() * guessedInflation;
    }
    return StatedSize(bytes, compression);
}

enum class AtOnce
{
    Done,
    NoRoom,
    Failed,
};

// One decompression of the whole data into room bytes at out.
AtOnce DecompressInto(const std::vector<uint8_t> &bytes, std::string_view compression, uint8_t *out,
                      size_t room, size_t &produced)
{
    if (compression == "zstd")
    {
        ZSTD_DCtx *const context = ZSTD_createDCtx();
        if (context == nullptr)
        {
            return AtOnce::Failed;
        }
        produced = ZSTD_decompressDCtx(context, out, room, bytes.data(), bytes.size());
        ZSTD_freeDCtx(context);
        if (!ZSTD_isError(produced))
        {
            return AtOnce::Done;
        }
        return ZSTD_getErrorCode(produced) == ZSTD_error_dstSize_tooSmall ? AtOnce::NoRoom : AtOnce::Failed;
    }
    libdeflate_decompressor *const decompressor = libdeflate_alloc_decompressor();
    if (decompressor == nullptr)
    {
        return AtOnce::Failed;
    }
    const libdeflate_result result =
        compression == "zlib"
            ? libdeflate_zlib_decompress(decompressor, bytes.data(), bytes.size(), out, room, &produced)
            : libdeflate_gzip_decompress(decompressor, bytes.data(), bytes.size(), out, room, &produced);
    libdeflate_free_decompressor(decompressor);
    if (result == LIBDEFLATE_SUCCESS)
    {
        return AtOnce::Done;
    }
    return result == LIBDEFLATE_INSUFFICIENT_SPACE ? AtOnce::NoRoom : AtOnce::Failed;
}

// Decompresses the data at once, straight into room made in the cells, then turns the values
// into cells where they lie: several times faster than zlib's inflate a chunk at a time, and
// without copies. Room is first made for the size the data states, but never for more than its
// structure can give nor than is allowed; when the data needs more, the room grows and the data
// is decompressed again. False, with the cells as they were (their room aside), when the data
// cannot be read that way: when it needs more room than allowed, or does not decompress; the
// stream decoders then tell exactly how it ends.
bool DecompressAtOnce(const std::vector<uint8_t> &bytes, std::string_view compression, size_t maxBytes,
                      std::vector<TileCell> &cells, CellDecoding &outcome)
{
    if (!DecompressibleAtOnce(bytes, compression, maxBytes))
    {
        return false;
    }
    const size_t bound = std::min(TrueBound(bytes, compression), maxBytes);
    size_t room = std::min(FirstRoom(bytes, compression), bound);
    if (room == 0)
    {
        return false;
    }
    const size_t firstCell = cells.size();
    size_t produced = 0;
    AtOnce result = AtOnce::Failed;
    for (;;)
    {
        // The room is zeroed as it is made, so all of it is made at once.
        ReserveCells(cells, firstCell + (room + 3) / 4);
        cells.resize(firstCell + (room + 3) / 4);
        // Cells are plain bytes to the decompressors.
        auto *const out = reinterpret_cast<uint8_t *>(cells.data() + firstCell);
        result = DecompressInto(bytes, compression, out, room, produced);
        if (result != AtOnce::NoRoom || room == bound)
        {
            break;
        }
        // The room of the attempt is given back before the larger one is made: its bytes are
        // of no use, and both together would hold more memory than the data needs.
        cells.resize(firstCell);
        cells.shrink_to_fit();
        room = room > bound / roomGrowth ? bound : room * roomGrowth;
    }
    if (result != AtOnce::Done)
    {
        cells.resize(firstCell);
        return false;
    }
    const uint8_t *const out = reinterpret_cast<const uint8_t *>(cells.data() + firstCell);
    const size_t values = produced / 4;
    for (size_t i = 0; i < values; i++)
    {
        const uint8_t *const value = out + 4 * i;
        cells[firstCell + i] =
            CellFromValue(static_cast<uint32_t>(value[0]) | static_cast<uint32_t>(value[1]) << 8 |
                          static_cast<uint32_t>(value[2]) << 16 | static_cast<uint32_t>(value[3]) << 24);
    }
    // As from the stream decoders: a value cut short makes the data invalid.
    cells.resize(produced % 4 == 0 ? firstCell + values : firstCell);
    outcome = {produced % 4 == 0 ? DataEnd::Whole : DataEnd::Invalid, values};
    return true;
}

} // namespace

void ReserveCells(std::vector<TileCell> &cells, size_t count)
{
    if (count <= cells.capacity())
    {
        return;
    }
    cells.reserve(count);
    PrepareRoom(cells.data() + cells.size(), (cells.capacity() - cells.size()) * sizeof(TileCell));
}

CellDecoding DecodeBase64Cells(std::string_view text, std::string_view compression, size_t maxCells,
                               std::vector<TileCell> &cells)
{
    const size_t firstCell = cells.size();
    CellSink sink = MakeSink(cells, maxCells);
    // Every four characters hold at most three bytes.
    const size_t textBytes = (text.size() + 3) / 4 * 3;
    if (compression.empty())
    {
        // The bytes are the values: they become cells as they are decoded, never held whole.
        ReserveCells(cells, firstCell + std::min(textBytes, sink.maxBytes) / 4);
        if (!DecodeBase64(text, [&](const uint8_t *bytes, size_t count) { return Feed(sink, bytes, count); }))
        {
            cells.resize(firstCell);
            return {DataEnd::Invalid, 0};
        }
        return Finish(sink, firstCell, true);
    }
    // The base64 text is part of the map file, so its bytes cost no more than the file.
    std::vector<uint8_t> bytes;
    bytes.reserve(textBytes);
    PrepareRoom(bytes.data(), bytes.capacity());
    const auto keep = [&](const uint8_t *chunk, size_t count)
    {
        bytes.insert(bytes.end(), chunk, chunk + count);
        return true;
    };
    if (!DecodeBase64(text, keep))
    {
        return {DataEnd::Invalid, 0};
    }
    CellDecoding outcome;
    if (DecompressAtOnce(bytes, compression, sink.maxBytes, cells, outcome))
    {
        return outcome;
    }
    // Room for the cells the data states it holds, but never for more than it can really give
    // nor than is allowed: a true size spares the copies of room grown as the cells come. It is
    // made as the cells come, since the data may give far fewer than it could.
    cells.reserve(firstCell +
                  std::min({StatedSize(bytes, compression), TrueBound(bytes, compression), sink.maxBytes}) /
                      4);
    bool ended = false;
    if (compression == "zlib")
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
