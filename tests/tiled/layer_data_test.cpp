#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include "tiled/layer_data.h"
#include "tiled/map_files.h"
#include "tiled/map_model.h"

using RayTiled::DataEnd;
using RayTiled::TileCell;

namespace
{

struct Cell
{
    uint16_t gid;
    uint8_t flags;
};

std::vector<Cell> Simplify(const std::vector<TileCell> &cells)
{
    std::vector<Cell> simple;
    for (const TileCell &cell : cells)
    {
        EXPECT_EQ(cell.unused, 0);
        simple.push_back({cell.gid, cell.flags});
    }
    return simple;
}

bool operator==(const Cell &a, const Cell &b)
{
    return a.gid == b.gid && a.flags == b.flags;
}

void PrintTo(const Cell &cell, std::ostream *out)
{
    *out << "{" << cell.gid << ", " << int(cell.flags) << "}";
}

struct CsvCase
{
    const char *name;
    const char *text;
    std::vector<Cell> cells;
};

// The cells of the encodings fixture of a form, decoded as its data element says.
std::vector<TileCell> LayerCells(const LayerEncoding &form)
{
    const std::string text = EncodingFixture(form.name);
    const size_t element = text.find("<data");
    const size_t open = text.find('>', element);
    const size_t close = text.find("</data>");
    const std::string attributes = text.substr(element, open - element);
    // The fixture's data element says what the form says.
    EXPECT_NE(attributes.find(std::string("encoding=\"") + form.encoding + "\""), std::string::npos)
        << form.name;
    if (*form.compression == '\0')
    {
        EXPECT_EQ(attributes.find("compression="), std::string::npos) << form.name;
    }
    else
    {
        EXPECT_NE(attributes.find(std::string("compression=\"") + form.compression + "\""), std::string::npos)
            << form.name;
    }
    std::vector<TileCell> cells;
    const std::string data = text.substr(open + 1, close - open - 1);
    if (std::string(form.encoding) == "csv")
    {
        EXPECT_EQ(RayTiled::DecodeCsvCells(data, 12, cells).end, DataEnd::Whole);
    }
    else
    {
        EXPECT_EQ(RayTiled::DecodeBase64Cells(data, form.compression, 12, cells).end, DataEnd::Whole)
            << form.name;
    }
    return cells;
}

std::string Unbase64(const std::string &text)
{
    std::string bytes;
    int bits = 0;
    uint32_t buffer = 0;
    for (const char c : text)
    {
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char *found = std::strchr(alphabet, c);
        if (c == '=' || c == ' ' || c == '\n' || found == nullptr)
        {
            continue;
        }
        buffer = (buffer << 6) | uint32_t(found - alphabet);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            bytes += char((buffer >> bits) & 0xFF);
        }
    }
    return bytes;
}

// The base64 payload of an encodings fixture, without the white space around it.
std::string Payload(const std::string &fixture)
{
    const std::string text = EncodingFixture(fixture);
    const size_t open = text.find('>', text.find("<data"));
    std::string payload = text.substr(open + 1, text.find("</data>") - open - 1);
    payload.erase(0, payload.find_first_not_of(" \n"));
    payload.erase(payload.find_last_not_of(" \n") + 1);
    return payload;
}

// CSV text read as the format says, plainly: lines at "\n", empty ones skipped, items at ","
// with a comma that closes its line beginning none, each item read by strtoll, which saturates
// as the reader's atoll does. The decoder reads 64 characters at a time and numbers a word at a
// time; this is what it must agree with.
std::vector<Cell> PlainCsvCells(const std::string &text, size_t maxCells, DataEnd &end)
{
    std::vector<Cell> cells;
    end = DataEnd::Whole;
    size_t lineStart = 0;
    while (lineStart < text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd;
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.empty())
        {
            continue;
        }
        if (line.back() == ',')
        {
            line.pop_back();
        }
        size_t itemStart = 0;
        while (true)
        {
            if (cells.size() == maxCells)
            {
                end = DataEnd::Longer;
                return cells;
            }
            size_t itemEnd = line.find(',', itemStart);
            const bool last = itemEnd == std::string::npos;
            itemEnd = last ? line.size() : itemEnd;
            const auto value = uint32_t(static_cast<unsigned long long>(
                std::strtoll(line.substr(itemStart, itemEnd - itemStart).c_str(), nullptr, 10)));
            const TileCell cell = RayTiled::CellFromValue(value);
            cells.push_back({cell.gid, cell.flags});
            if (last)
            {
                break;
            }
            itemStart = itemEnd + 1;
        }
    }
    return cells;
}

// Bytes of 32-bit little-endian values.
std::string RawValues(const std::vector<uint32_t> &values)
{
    std::string raw;
    for (const uint32_t value : values)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            raw += char((value >> shift) & 0xFF);
        }
    }
    return raw;
}

// A gzip stream whose header carries a checksum of its own.
std::string GzipWithHeaderChecksum(const std::string &bytes)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    gz_header header = {};
    header.hcrc = 1;
    deflateSetHeader(&stream, &header);
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// One Zstandard frame, made with a parameter set.
std::string ZstdFrame(const std::string &bytes, ZSTD_cParameter parameter, int value)
{
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, parameter, value);
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    out.resize(ZSTD_compress2(context, out.data(), out.size(), bytes.data(), bytes.size()));
    ZSTD_freeCCtx(context);
    return out;
}

// A text copied to the end of a page whose next page cannot be read, so that a decoder that
// reads past the text's end, even by a byte, stops the test.
class TextBeforeGuardPage
{
public:
    explicit TextBeforeGuardPage(const std::string &text)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        size = (text.size() + page - 1) / page * page + page;
        void *pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(pages, MAP_FAILED);
        base = static_cast<char *>(pages);
        EXPECT_EQ(mprotect(base + size - page, page, PROT_NONE), 0);
        char *start = base + size - page - text.size();
        std::memcpy(start, text.data(), text.size());
        view = std::string_view(start, text.size());
    }
    ~TextBeforeGuardPage()
    {
        munmap(base, size);
    }
    TextBeforeGuardPage(const TextBeforeGuardPage &) = delete;
    TextBeforeGuardPage &operator=(const TextBeforeGuardPage &) = delete;

    std::string_view view;

private:
    char *base = nullptr;
    size_t size = 0;
};

} // namespace

TEST(CsvCells, DecodesAsTiledWritesIt)
{
    const std::vector<CsvCase> cases = {
        {"empty first line, commas closing all lines but the last",
         "\n1,2,3,\n4,5,6\n",
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {"empty item between commas", "1,,2", {{1, 0}, {0, 0}, {2, 0}}},
        {"horizontal flip", "2147483649", {{1, 4}}},
        {"horizontal and vertical flip", "3221225473", {{1, 6}}},
        {"diagonal flip", "536870913", {{1, 8}}},
        {"bits 16 to 28 dropped", "65537", {{1, 0}}},
        {"empty lines skipped", "\n\n7\n\n8,\n", {{7, 0}, {8, 0}}},
        {"white space before a number", " 5,\t6", {{5, 0}, {6, 0}}},
        {"digits up to the first other character", "12abc,x", {{12, 0}, {0, 0}}},
        // -1 keeps its low 32 bits: every flip bit and gid 65535.
        {"negative value", "-1", {{65535, 14}}},
        {"too large for 64 bits saturates", "99999999999999999999999", {{65535, 14}}},
        {"a line of one comma is one empty item", ",", {{0, 0}}},
        {"white space does not run into the next line", "1, \n2", {{1, 0}, {0, 0}, {2, 0}}},
        {"empty text", "", {}},
    };
    for (const CsvCase &c : cases)
    {
        std::vector<TileCell> cells;
        EXPECT_EQ(RayTiled::DecodeCsvCells(c.text, 100, cells).end, DataEnd::Whole) << c.name;
        EXPECT_EQ(Simplify(cells), c.cells) << c.name;
    }
}

TEST(CsvCells, AgreesWithThePlainReadingWhereverItemsFall)
{
    struct Case
    {
        std::string text;
        size_t maxCells;
    };
    std::vector<Case> cases;
    // Numbers of every length up to past what 64 bits hold, with or without a sign, at every
    // place around the end of the first 64 characters, closed by each separator or by the end
    // of the text.
    for (size_t digits = 1; digits <= 21; digits++)
    {
        std::string number;
        for (size_t i = 0; i < digits; i++)
        {
            number += char('1' + (i * 7 + digits) % 9);
        }
        for (size_t place = 0; place <= 72; place++)
        {
            for (const char *after : {",", "\n", ",\n", ""})
            {
                cases.push_back({std::string(place, ',') + number + after, 200});
                cases.push_back({std::string(place, '\n') + "-" + number + after + "7", 200});
            }
        }
    }
    // Texts of digits, separators and the odd other character, some longer than a few blocks,
    // under limits that do and do not cut them.
    std::mt19937 random(20240611u);
    const std::string alphabet = "0123456789012345678901234567890123456789,,,,,,,,\n\n\n  -+\r\tx";
    for (int i = 0; i < 3000; i++)
    {
        std::string text;
        const size_t length = random() % (i % 3 == 0 ? 400 : 40);
        while (text.size() < length)
        {
            if (random() % 4 == 0)
            {
                text += std::to_string(uint64_t(random()) << (random() % 33));
            }
            text += alphabet[random() % alphabet.size()];
        }
        cases.push_back({text, i % 2 == 0 ? size_t(random() % 30) : size_t(1000)});
    }
    for (const Case &c : cases)
    {
        SCOPED_TRACE("text \"" + c.text + "\", at most " + std::to_string(c.maxCells) + " cells");
        DataEnd plainEnd = DataEnd::Whole;
        const std::vector<Cell> plain = PlainCsvCells(c.text, c.maxCells, plainEnd);
        // The text is read from the middle of a longer one, so nothing past its end counts.
        const std::string longer = c.text + "12345678,9";
        std::vector<TileCell> cells;
        const RayTiled::CellDecoding decoding =
            RayTiled::DecodeCsvCells(std::string_view(longer).substr(0, c.text.size()), c.maxCells, cells);
        ASSERT_EQ(Simplify(cells), plain);
        ASSERT_EQ(decoding.end, plainEnd);
        ASSERT_EQ(decoding.decoded, plain.size());
    }
}

TEST(CsvCells, AppendsToCellsAlreadyRead)
{
    std::vector<TileCell> cells(1);
    RayTiled::DecodeCsvCells("9", 1, cells);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1].gid, 9);
}

TEST(Base64Cells, EveryFormTiledSavesGivesTheCsvCells)
{
    const std::vector<Cell> expected = Simplify(encodingFixtureCells);
    for (const LayerEncoding &form : layerEncodings)
    {
        EXPECT_EQ(Simplify(LayerCells(form)), expected) << form.name;
    }
}

TEST(Base64Cells, DataThatDoesNotDecodeGivesNoCells)
{
    const std::string zlibBytes = Unbase64(Payload("zlib"));
    const std::string gzipBytes = Unbase64(Payload("gzip"));
    const std::string zstdBytes = Unbase64(Payload("zstd"));
    const std::string rawBytes = Unbase64(Payload("base64"));
    ASSERT_EQ(rawBytes.size(), 48u);
    std::string badZlibCheck = zlibBytes;
    badZlibCheck.back() ^= 0x55; // the Adler-32 check no longer matches
    std::string badGzipCheck = gzipBytes;
    badGzipCheck[gzipBytes.size() - 6] ^= 0x55; // nor does the CRC-32
    std::string badZstdCheck = zstdBytes;
    badZstdCheck.back() ^= 0x55;
    // A gzip header whose own checksum does not match it.
    std::string badGzipHeaderCheck = GzipWithHeaderChecksum(rawBytes);
    badGzipHeaderCheck[10] ^= 0x55;
    // The size that closes a gzip stream, one less and one more than the data holds.
    std::string gzipSizeShort = gzipBytes;
    gzipSizeShort[gzipBytes.size() - 4]--;
    std::string gzipSizeLong = gzipBytes;
    gzipSizeLong[gzipBytes.size() - 4]++;
    struct Case
    {
        const char *name;
        std::string text;
        const char *compression;
    };
    const std::vector<Case> cases = {
        {"character outside base64", "AAAA*AAA", ""},
        {"padding inside the text", "AA==AAAA", ""},
        {"three padding characters", "A===", ""},
        {"a lone last character", "AAAAA", ""},
        {"length not a multiple of 4", Base64(rawBytes.substr(0, 47)), ""},
        {"unknown compression", Payload("zlib"), "lzma"},
        {"zlib stream cut short", Base64(zlibBytes.substr(0, zlibBytes.size() / 2)), "zlib"},
        {"zlib check value wrong", Base64(badZlibCheck), "zlib"},
        {"zlib stream that is not zlib", Base64(rawBytes), "zlib"},
        {"gzip stream given as zlib", Payload("gzip"), "zlib"},
        {"gzip stream cut short", Base64(gzipBytes.substr(0, gzipBytes.size() - 3)), "gzip"},
        {"gzip check value wrong", Base64(badGzipCheck), "gzip"},
        {"gzip header check value wrong", Base64(badGzipHeaderCheck), "gzip"},
        {"gzip size too small", Base64(gzipSizeShort), "gzip"},
        {"gzip size too large", Base64(gzipSizeLong), "gzip"},
        {"zstd frame cut short", Base64(zstdBytes.substr(0, zstdBytes.size() - 5)), "zstd"},
        {"zstd checksum wrong", Base64(badZstdCheck), "zstd"},
        {"zstd frame that is not zstd", Base64(rawBytes), "zstd"},
        {"empty zlib data", "", "zlib"},
        {"empty zstd data", "", "zstd"},
    };
    for (const Case &c : cases)
    {
        std::vector<TileCell> cells(2);
        EXPECT_EQ(RayTiled::DecodeBase64Cells(c.text, c.compression, 100, cells).end, DataEnd::Invalid)
            << c.name;
        EXPECT_EQ(cells.size(), 2u) << c.name;
    }
}

TEST(Base64Cells, FormsLeftToTheStreamDecodersGiveTheSameCells)
{
    // Data Tiled writes is decompressed at once; these forms, valid too, are not (but for the
    // frame with a window narrower than its content, which is decompressed at once as Tiled's
    // frames of large layers are), and must give the same cells all the same.
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 1000; i++)
    {
        values.push_back((i % 7 + 1) | (i % 5 == 0 ? 0x40000000u : 0u));
    }
    const std::string raw = RawValues(values);
    const std::string gzipWithChecksum = GzipWithHeaderChecksum(raw);
    const std::string twoFrames = Compress(raw.substr(0, 2000), "zstd") + Compress(raw.substr(2000), "zstd");
    const std::string noSize = ZstdFrame(raw, ZSTD_c_contentSizeFlag, 0);
    const std::string narrowWindow = ZstdFrame(raw, ZSTD_c_windowLog, 10);
    // Each case is what it claims to be.
    ASSERT_NE(gzipWithChecksum[3] & 0x02, 0);
    ASSERT_LT(ZSTD_findFrameCompressedSize(twoFrames.data(), twoFrames.size()), twoFrames.size());
    ASSERT_EQ(ZSTD_getFrameContentSize(noSize.data(), noSize.size()), ZSTD_CONTENTSIZE_UNKNOWN);
    ASSERT_EQ(ZSTD_getFrameContentSize(narrowWindow.data(), narrowWindow.size()), raw.size());
    ASSERT_EQ(narrowWindow[4] & 0x20, 0); // more than one segment: the window is not the content
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *compression;
    };
    const std::vector<Case> cases = {
        {"gzip header with a checksum", gzipWithChecksum, "gzip"},
        {"two Zstandard frames", twoFrames, "zstd"},
        {"Zstandard frame without its size", noSize, "zstd"},
        {"Zstandard window narrower than the content", narrowWindow, "zstd"},
    };
    std::vector<Cell> expected;
    for (const uint32_t value : values)
    {
        const TileCell cell = RayTiled::CellFromValue(value);
        expected.push_back({cell.gid, cell.flags});
    }
    for (const Case &c : cases)
    {
        std::vector<TileCell> cells;
        const RayTiled::CellDecoding decoding =
            RayTiled::DecodeBase64Cells(Base64(c.bytes), c.compression, values.size(), cells);
        EXPECT_EQ(decoding.end, DataEnd::Whole) << c.name;
        EXPECT_EQ(Simplify(cells), expected) << c.name;
    }
}

// A frame may ask for a window wider than the stream decoder sets aside for the allowed cells;
// the stream decoder refuses one whose content outgrows its output chunk, and so must the
// decoding at once, which would need no window.
TEST(Base64Cells, AZstandardWindowWiderThanAllowedIsRefused)
{
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 20000; i++)
    {
        values.push_back(i % 9 + 1);
    }
    const std::string raw = RawValues(values);
    std::string frame = ZstdFrame(raw, ZSTD_c_windowLog, 10);
    ASSERT_EQ(frame[4] & 0x20, 0); // the window descriptor follows
    ASSERT_EQ(frame[5], 0);        // a window of 2^10 bytes
    struct Case
    {
        const char *name;
        int windowLog;
        DataEnd end;
    };
    // The header alone changes; 2^23 bytes is the window allowed for these cells.
    const std::vector<Case> cases = {
        {"the window it was written with", 10, DataEnd::Whole},
        {"the widest window allowed", 23, DataEnd::Whole},
        {"a window past the one allowed", 24, DataEnd::Invalid},
    };
    for (const Case &c : cases)
    {
        frame[5] = static_cast<char>((c.windowLog - 10) << 3);
        std::vector<TileCell> cells;
        EXPECT_EQ(RayTiled::DecodeBase64Cells(Base64(frame), "zstd", values.size(), cells).end, c.end)
            << c.name;
        EXPECT_EQ(cells.size(), c.end == DataEnd::Whole ? values.size() : 0u) << c.name;
    }
}

TEST(Base64Cells, AcceptsWhiteSpaceAndMissingPadding)
{
    // 01 00 00 00 02 00 00 00: gids 1 and 2; unpadded the text is 11 characters.
    const std::string padded = Base64(std::string("\x01\0\0\0\x02\0\0\0", 8));
    ASSERT_EQ(padded.back(), '=');
    std::string unpadded = padded.substr(0, padded.find('='));
    for (const std::string &text :
         {"\n   " + padded + "\n  ", unpadded, padded.substr(0, 4) + "\n" + padded.substr(4)})
    {
        std::vector<TileCell> cells;
        ASSERT_EQ(RayTiled::DecodeBase64Cells(text, "", 2, cells).end, DataEnd::Whole) << text;
        EXPECT_EQ(Simplify(cells), (std::vector<Cell>{{1, 0}, {2, 0}})) << text;
    }
}

TEST(Base64Cells, EmptyUncompressedDataIsALayerWithoutCells)
{
    std::vector<TileCell> cells;
    EXPECT_EQ(RayTiled::DecodeBase64Cells("\n  \n", "", 0, cells).end, DataEnd::Whole);
    EXPECT_TRUE(cells.empty());
}

TEST(LayerCells, NoEncodingGivesMoreCellsThanAllowed)
{
    // Seven values, gids 1 to 7, the last flipped horizontally.
    const std::string raw = RawValues({1u, 2u, 3u, 4u, 5u, 6u, 0x80000007u});
    const std::string csv = "1,2,3,\n4,5,6,\n2147483655\n";
    struct Case
    {
        size_t maxCells;
        DataEnd end;
        size_t cells;
    };
    const std::vector<Case> cases = {
        {8, DataEnd::Whole, 7},  {7, DataEnd::Whole, 7},  {6, DataEnd::Longer, 6},
        {1, DataEnd::Longer, 1}, {0, DataEnd::Longer, 0},
    };
    for (const LayerEncoding &form : layerEncodings)
    {
        const bool isCsv = std::string(form.encoding) == "csv";
        const std::string text = isCsv ? csv : Base64(Compress(raw, form.compression));
        for (const Case &c : cases)
        {
            SCOPED_TRACE(::testing::Message() << form.name << ", at most " << c.maxCells << " cells");
            // Cells already in the layer are neither counted nor touched.
            std::vector<TileCell> cells(1, {9, 0, 0});
            const RayTiled::CellDecoding decoding =
                isCsv ? RayTiled::DecodeCsvCells(text, c.maxCells, cells)
                      : RayTiled::DecodeBase64Cells(text, form.compression, c.maxCells, cells);
            EXPECT_EQ(decoding.end, c.end);
            EXPECT_EQ(decoding.decoded, c.cells);
            ASSERT_EQ(cells.size(), 1 + c.cells);
            EXPECT_EQ(cells[0].gid, 9);
            for (size_t i = 0; i < c.cells; i++)
            {
                EXPECT_EQ(cells[1 + i].gid, i + 1);
                EXPECT_EQ(cells[1 + i].flags, i == 6 ? RayTiled::flipHorizontal : 0);
            }
        }
    }
}

TEST(LayerCells, NeverReadPastTheText)
{
    // Every length up to past two blocks of 64 characters, so that the text ends at every place
    // in a block and after items of every length.
    for (size_t length = 0; length <= 140; length++)
    {
        std::string csv;
        for (size_t i = 0; csv.size() < length; i++)
        {
            csv += std::to_string(i * 37 % 100000) + (i % 5 == 4 ? ",\n" : ",");
        }
        csv.resize(length);
        std::vector<TileCell> cells;
        RayTiled::DecodeCsvCells(TextBeforeGuardPage(csv).view, 1000, cells);
        const std::string raw = RawValues(std::vector<uint32_t>(length, 7));
        for (const LayerEncoding &form : layerEncodings)
        {
            if (std::string(form.encoding) == "base64")
            {
                const std::string text = Base64(Compress(raw, form.compression));
                cells.clear();
                RayTiled::DecodeBase64Cells(TextBeforeGuardPage(text).view, form.compression, 1000, cells);
                EXPECT_EQ(cells.size(), length) << form.name;
            }
        }
    }
}

TEST(LayerCells, InflatingStopsAtTheAllowedCells)
{
    // 16 MiB of zeros, of which two cells are allowed: the decoder gives those and reports the
    // data longer, whatever else the stream holds, a broken end included.
    const std::string zeros(size_t(16) << 20, '\0');
    for (const LayerEncoding &form : layerEncodings)
    {
        if (*form.compression == '\0')
        {
            continue;
        }
        std::string compressed = Compress(zeros, form.compression);
        compressed.back() ^= 0x55;
        std::vector<TileCell> cells;
        const RayTiled::CellDecoding decoding =
            RayTiled::DecodeBase64Cells(Base64(compressed), form.compression, 2, cells);
        EXPECT_EQ(decoding.end, DataEnd::Longer) << form.name;
        EXPECT_EQ(decoding.decoded, 2u) << form.name;
        EXPECT_EQ(cells.size(), 2u) << form.name;
        EXPECT_LE(cells.capacity(), 2u) << form.name;
    }
}

// A size a stream states is only a claim. Room is made for no more than the stream can really
// give, read from its structure, so a lie costs no more than the truth would; and data that
// tells nothing of its size gets room as it comes.
TEST(LayerCells, StatedSizesMakeNoRoomTheDataCannotFill)
{
    const size_t layerCells = size_t(4096) * 4096; // a 4096 x 4096 layer allows 64 MiB of cells
    // An empty deflate stream in gzip's wrapper, its trailer claiming 4 GiB - 1: 20 bytes.
    const std::string gzipClaim = std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10) + std::string("\x03\0", 2) +
                                  std::string("\0\0\0\0\xff\xff\xff\xff", 8);
    // A Zstandard frame in one segment claiming 2 GiB - 1, holding one raw block of 4 bytes.
    const std::string zstdClaim =
        std::string("\x28\xb5\x2f\xfd\xa0\xff\xff\xff\x7f\x21\0\0", 12) + std::string("\x01\0\0\0", 4);
    // A real frame of 256 KiB of values in compressed blocks, its content size made 4 GiB - 1.
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 65536; i++)
    {
        values.push_back(i * 2654435761u % 977);
    }
    std::string zstdBlocksClaim = Compress(RawValues(values), "zstd");
    ASSERT_EQ(uint8_t(zstdBlocksClaim[4]) & 0xE3, 0xA0); // one segment, a content size of 4 bytes
    zstdBlocksClaim.replace(5, 4, "\xff\xff\xff\xff");
    // A zlib stream of empty stored blocks: 64 KiB that inflate to nothing.
    std::string emptyBlocks = "\x78\x01";
    for (int i = 0; i < 13107; i++)
    {
        emptyBlocks += std::string("\0\0\0\xff\xff", 5);
    }
    emptyBlocks += std::string("\x01\0\0\xff\xff", 5) + std::string("\0\0\0\x01", 4);
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *compression;
        DataEnd end;
        size_t maxCapacity; // cells
    };
    const std::vector<Case> cases = {
        // Deflate gives at most 1032 bytes a byte.
        {"gzip claiming 4 GiB", gzipClaim, "gzip", DataEnd::Invalid, 20 * 1032 / 4},
        {"zstd claiming 2 GiB with a raw block", zstdClaim, "zstd", DataEnd::Invalid, 1},
        // Each compressed block gives at most 128 KiB.
        {"zstd claiming 4 GiB with compressed blocks", zstdBlocksClaim, "zstd", DataEnd::Invalid,
         3 * 128 * 1024 / 4},
        {"zlib stream that inflates to nothing", emptyBlocks, "zlib", DataEnd::Whole,
         emptyBlocks.size() * 8 / 4},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TileCell> cells;
        const RayTiled::CellDecoding decoding =
            RayTiled::DecodeBase64Cells(Base64(c.bytes), c.compression, layerCells, cells);
        EXPECT_EQ(decoding.end, c.end);
        EXPECT_TRUE(cells.empty());
        EXPECT_LE(cells.capacity(), c.maxCapacity);
    }
}

TEST(LayerCells, RoomGrowsToWhatTheDataReallyHolds)
{
    // 1 Mi cells of gid 1 inflate to a thousand times the stream: zlib states no size, and a
    // gzip trailer that says too little is only found out at the end.
    const std::vector<uint32_t> values(size_t(1) << 20, 1);
    const std::string raw = RawValues(values);
    std::string gzipTooSmall = Compress(raw, "gzip");
    gzipTooSmall.replace(gzipTooSmall.size() - 4, 4, std::string("\x10\0\0\0", 4));
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *compression;
        DataEnd end;
    };
    const std::vector<Case> cases = {
        {"zlib", Compress(raw, "zlib"), "zlib", DataEnd::Whole},
        {"gzip", Compress(raw, "gzip"), "gzip", DataEnd::Whole},
        {"zstd", Compress(raw, "zstd"), "zstd", DataEnd::Whole},
        {"gzip stating 16 bytes", gzipTooSmall, "gzip", DataEnd::Invalid},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TileCell> cells;
        const RayTiled::CellDecoding decoding =
            RayTiled::DecodeBase64Cells(Base64(c.bytes), c.compression, size_t(4096) * 4096, cells);
        EXPECT_EQ(decoding.end, c.end);
        if (c.end == DataEnd::Whole)
        {
            ASSERT_EQ(cells.size(), values.size());
            EXPECT_TRUE(
                std::all_of(cells.begin(), cells.end(), [](const TileCell &cell) { return cell.gid == 1; }));
            // A true stated size gives exact room; without one, room grows a step at a time.
            if (std::string(c.compression) == "zlib")
            {
                EXPECT_LE(cells.capacity(), 4 * cells.size());
            }
            else
            {
                EXPECT_EQ(cells.capacity(), cells.size());
            }
        }
        else
        {
            EXPECT_TRUE(cells.empty());
        }
    }
}
