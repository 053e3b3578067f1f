// The reading of tileset pictures' headers, which the game does before it decodes a picture and
// the map check instead of decoding it: their size from the first bytes alone, and whether the
// game can read them at all, as its own decoders decide; through the real tool, pictures too
// large to decode in the tool's memory, and a pipe that must not stall it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "raylib.h"
#include "support/address_sanitizer.h"
#include "support/picture_bytes.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"
#include "tiled/map_check_run.h"
#include "tiled/picture_header.h"

namespace fs = std::filesystem;
using RayTiled::PictureHeader;
using RayTiled::PictureVerdict;

namespace
{

// Four bytes are enough for the JPEG verdict. The rows that use them expect no size, so no frame
// header follows.
const std::string jpegStart = "\xff\xd8\xff\xdb";
// The lengths are given explicitly because a zero byte would end a plain literal. The parts add up
// to 3 + 9 + 2 + 2 + 2 = 18 bytes, a whole TGA header. TGA has no signature at its start, so the
// table expects only the name to give it away.
const std::string tgaHeader =
    std::string("\0\0\2", 3) + std::string(9, '\0') + Little16(48) + Little16(32) + "\x20\x28";

// Passes the same length for both counts, so the picture under test is exactly these bytes, with
// no longer file behind them. The path is just a name: this test creates no such file.
PictureHeader FromBytes(const std::string &path, const std::string &bytes)
{
    return RayTiled::PictureHeaderFromBytes(path, reinterpret_cast<const uint8_t *>(bytes.data()),
                                            bytes.size(), bytes.size());
}

// Writes an RGBA PNG of the size, all transparent black, compressed a row at a time so that
// neither the picture nor its rows are ever held whole.
bool WriteEmptyPng(const fs::path &path, uint32_t width, uint32_t height)
{
    // Zeroing the stream leaves its allocator pointers null, which tells zlib to use its own. That
    // has to be done before deflateInit.
    z_stream stream = {};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
    {
        return false;
    }
    // A PNG row starts with a filter byte, so 8192 pixels take 1 + 8192 * 4 = 32769 bytes. All
    // zeros mean both "no filter" and transparent black, which lets this one row serve for every
    // y. The cast to size_t keeps the product from wrapping in 32 bits.
    const std::vector<Bytef> row(1 + size_t(width) * 4, 0);
    std::string compressed;
    std::vector<Bytef> out(1 << 16);
    // Runs one pass more than there are rows: at a height of 8192, passes 0 to 8191 feed a row
    // each and pass 8192 feeds nothing but ends the stream.
    for (uint32_t y = 0; y <= height; y++)
    {
        const bool last = y == height;
        // deflate moves next_in forward as it reads, so it is set back to the shared row on each
        // pass. zlib's plain interface takes a non-const pointer but does not write through it.
        stream.next_in = const_cast<Bytef *>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again with an empty one. Once it leaves room, the row has been taken in full, or the
        // stream has ended. If the output stopped exactly at the buffer's end, the extra call
        // appends 0 bytes and the loop ends.
        do
        {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char *>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // A PNG chunk's length counts the data alone, while its CRC covers the four letters of the
    // kind as well as the data, but not the length. IEND therefore has length 0 and a CRC over its
    // four letters.
    const auto chunk = [](const std::string &kind, const std::string &data)
    {
        const std::string body = kind + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size()));
        return Big32(uint32_t(data.size())) + body + Big32(uint32_t(crc));
    };
    // The 13 bytes of IHDR: two sides of 4 bytes each, then depth 8, colour type 6 (RGBA) and
    // three zeros for the compression, filter and interlace methods. Colour type 6 must match the
    // four bytes a pixel of the rows above.
    const std::string header = Big32(width) + Big32(height) + std::string("\x08\x06\0\0\0", 5);
    std::ofstream file(path, std::ios::binary);
    // The whole compressed stream goes into a single IDAT, between the IHDR that must come first
    // and the IEND that must come last.
    file << pngSignature << chunk("IHDR", header) << chunk("IDAT", compressed) << chunk("IEND", "");
    return bool(file);
}

// A map of one tileset whose picture is the named file, declared at the size given and cut into
// square tiles.
void WriteMapOfPicture(const fs::path &path, const std::string &picture, int width, int height, int tile = 16)
{
    // The temporary stream closes at the end of this statement, so the map is complete on disk
    // before a caller starts the tool. The layer uses tiles 1 and 2, so the size and tile given
    // must yield at least two tiles. The picture's name goes in unescaped and must hold no XML
    // special characters; being relative, it names a file beside the map.
    std::ofstream(path)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map orientation=\"orthogonal\" "
           "width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">\n <tileset firstgid=\"1\" "
           "name=\"big\" tilewidth=\""
        << tile << "\" tileheight=\"" << tile << "\"><image source=\"" << picture << "\" width=\"" << width
        << "\" height=\"" << height
        << "\"/></tileset>\n <layer id=\"1\" name=\"ground\"><data encoding=\"csv\">1,2</data>"
           "</layer>\n</map>\n";
}

} // namespace

// Each row is judged from its bytes and name without running a decoder, so a row can claim 16384 x
// 16384 pixels that are not there.
TEST(PictureHeaders, SizeAndVerdictFromTheFirstBytes)
{
    struct Case
    {
        const char *name;
        std::string path;
        std::string bytes;
        PictureVerdict verdict;
        // Both sides are 0 in every row that is not Readable, even where the bytes hold a valid
        // size, as in the PNG named t.Png.
        int32_t width;
        int32_t height;
        // The reason for an unreadable picture; the format the bytes or the name show for others.
        std::string told;
    };
    const PictureVerdict readable = PictureVerdict::Readable;
    const PictureVerdict unreadable = PictureVerdict::Unreadable;
    // For formats recognised but not read by the game. The bytes count before the name: a JPEG
    // named t.png is told as a JPEG and not as a broken PNG.
    const PictureVerdict otherFormat = PictureVerdict::OtherFormat;
    // For names whose extension picks no decoder. "png" and "PNG" are both accepted, but "Png" is
    // not, and a dot in a folder's name does not count as the start of an extension.
    const PictureVerdict otherExtension = PictureVerdict::OtherExtension;
    // Follows "at W x H". 16384 x 16384 x 4 bytes is exactly 1 GiB and passes; one more column
    // fails, unless the picture is grey at one byte a pixel. A PNG of 33554432 x 1 would take only
    // 128 MiB, so a separate limit on the side refuses it. GIF stops at 2^31 bytes: 23170 x 23170
    // x 4 = 2147395600 fits, 23171 x 23170 x 4 = 2147488280 does not. QOI already refuses 20000 x
    // 20000.
    const std::string tooLarge = " pixels it is larger than the game decodes";
    // One decoder reads PNG, BMP and GIF, so any of these signatures will do behind any of the
    // three names. QOI has its own decoder, chosen by extension, so QOI bytes behind a PNG name
    // end up here.
    const std::string notStb = "its first bytes are not those of a PNG, BMP or GIF picture";
    // The DDS rows sit on exact limits. DXT1 at 16 x 16 is 16 blocks of 8 bytes, 128 in all. A
    // full chain from 16 x 16 has 5 levels, and in RGBA takes 1024 + 256 + 64 + 16 + 4 = 1364
    // bytes, within the 1365 given; 4 x 4 allows only 3 levels. The DXT1 chain from 8 x 8 needs 32
    // + 8 + 8 + 8 = 56 bytes, but a third more than the first level is only 42. The replaced bytes
    // are the header size at offset 4, the pixel format's flags at 80 and its compression code at
    // 84.
    const std::vector<Case> cases = {
        {"PNG", "t.png", PngHeader(48, 32), readable, 48, 32, "PNG"},
        {"PNG named in capitals", "t.PNG", PngHeader(48, 32), readable, 48, 32, "PNG"},
        {"PNG of the largest RGBA size decoded", "t.png", PngHeader(16384, 16384), readable, 16384, 16384,
         "PNG"},
        {"RGBA PNG past a GiB decoded", "t.png", PngHeader(16385, 16384), unreadable, 0, 0,
         "at 16385 x 16384" + tooLarge},
        {"grey PNG of the same size", "t.png", PngHeader(16385, 16384, 8, 0), readable, 16385, 16384, "PNG"},
        {"palette PNG, decoded at four bytes a pixel", "t.png", PngHeader(16385, 16384, 8, 3), unreadable, 0,
         0, "at 16385 x 16384" + tooLarge},
        {"PNG wider than any side decoded", "t.png", PngHeader(1u << 25, 1), unreadable, 0, 0,
         "at 33554432 x 1" + tooLarge},
        {"PNG without pixels", "t.png", PngHeader(0, 5), unreadable, 0, 0,
         "its PNG header gives it no pixels"},
        {"PNG of 3 bits a channel", "t.png", PngHeader(4, 4, 3), unreadable, 0, 0,
         "its PNG header is damaged"},
        {"PNG of 16-bit palette", "t.png", PngHeader(4, 4, 16, 3), unreadable, 0, 0,
         "its PNG header is damaged"},
        {"PNG whose first chunk is not IHDR", "t.png",
         pngSignature + Big32(13) + "IDAT" + std::string(17, '\0'), unreadable, 0, 0,
         "its PNG header is damaged"},
        {"PNG cut inside its header", "t.png", PngHeader(48, 32).substr(0, 20), unreadable, 0, 0,
         "it ends inside its PNG header"},
        {"BMP stored top down", "t.bmp", BmpFile(40, 48, -32, false), readable, 48, 32, "BMP"},
        {"BMP of the oldest header", "t.BMP", BmpFile(12, 20, 10, false), readable, 20, 10, "BMP"},
        {"BMP run-length compressed", "t.bmp", BmpFile(40, 48, 32, false, 1), unreadable, 0, 0,
         "its BMP compression is one the game does not read"},
        {"BMP whose compression its decoder reads as a negative number, and so as none", "t.bmp",
         BmpFile(40, 48, 32, false, 0x80000000u), readable, 48, 32, "BMP"},
        {"BMP of an unknown header", "t.bmp", BmpFile(20, 48, 32, false), unreadable, 0, 0,
         "its BMP header is of a kind the game does not read"},
        {"GIF", "t.gif", "GIF89a" + Little16(48) + Little16(32) + std::string(3, '\0'), readable, 48, 32,
         "GIF"},
        {"GIF without pixels", "t.gif", "GIF87a" + Little16(0) + Little16(32) + std::string(3, '\0'),
         unreadable, 0, 0, "its GIF header gives it no pixels"},
        {"PNG bytes behind a BMP name, which the same decoder reads", "t.bmp", PngHeader(8, 8), readable, 8,
         8, "PNG"},
        {"QOI", "t.qoi", QoiHeader(48, 32) + qoiEnd, readable, 48, 32, "QOI"},
        {"QOI of five channels", "t.QOI", QoiHeader(48, 32, 5) + qoiEnd, unreadable, 0, 0,
         "its QOI header is damaged"},
        {"QOI past its pixel limit", "t.qoi", QoiHeader(20000, 20000) + qoiEnd, unreadable, 0, 0,
         "at 20000 x 20000" + tooLarge},
        {"QOI without its end", "t.qoi", QoiHeader(48, 32), unreadable, 0, 0,
         "it ends inside its QOI header"},
        {"QOI bytes behind a PNG name", "t.png", QoiHeader(48, 32) + qoiEnd, unreadable, 0, 0, notStb},
        {"GIF of the largest screen decoded", "t.gif", GifFile(23170, 23170, 1, 1), readable, 23170, 23170,
         "GIF"},
        {"GIF past what its decoder holds", "t.gif", GifFile(23171, 23170, 1, 1), unreadable, 0, 0,
         "at 23171 x 23170" + tooLarge},
        {"DDS", "t.dds", DdsFile(64, 32, DdsPixels::Rgba32, 0, 64 * 32 * 4), readable, 64, 32, "DDS"},
        {"DDS cut inside its header", "t.dds", DdsFile(64, 32, DdsPixels::Rgba32, 0, 0).substr(0, 127),
         unreadable, 0, 0, "it ends inside its DDS header"},
        {"DDS short of its pixels", "t.dds", DdsFile(64, 32, DdsPixels::Rgba32, 0, 64 * 32 * 4 - 1),
         unreadable, 0, 0, "its DDS file holds less than its 64 x 32 pixels need"},
        {"compressed DDS short of its linear size", "t.dds", DdsFile(16, 16, DdsPixels::Dxt1, 0, 127, 128),
         unreadable, 0, 0, "its DDS file holds less than its 16 x 16 pixels need"},
        {"compressed DDS whose linear size is short of its blocks", "t.dds",
         DdsFile(16, 16, DdsPixels::Dxt1, 0, 128, 64), unreadable, 0, 0,
         "its DDS levels take more bytes than the game copies of them"},
        {"DDS whose linear size passes what the game decodes", "t.dds",
         DdsFile(16, 16, DdsPixels::Dxt5, 0, 0, 0x80000000u), unreadable, 0, 0, "at 16 x 16" + tooLarge},
        {"DDS of more mipmaps than halvings down to one pixel", "t.dds",
         DdsFile(4, 4, DdsPixels::Rgba32, 4, 4096), unreadable, 0, 0, "its DDS header is damaged"},
        {"DDS of a full chain of mipmaps", "t.dds", DdsFile(16, 16, DdsPixels::Rgba32, 5, 1024 + 1024 / 3),
         readable, 16, 16, "DDS"},
        // The loader copies a third more than the first level, which the 8-byte blocks of the
        // smallest levels outgrow.
        {"DXT1 DDS of a full chain of mipmaps", "t.dds", DdsFile(8, 8, DdsPixels::Dxt1, 4, 4096), unreadable,
         0, 0, "its DDS levels take more bytes than the game copies of them"},
        {"DDS of 16 bits a pixel and an unknown alpha", "t.dds",
         DdsFile(8, 8, DdsPixels::Rgb565, 0, 128).replace(80, 1, "\x41"), unreadable, 0, 0,
         "its DDS pixel format is one the game does not read"},
        {"DDS of a compression the game does not read", "t.dds",
         DdsFile(16, 16, DdsPixels::Dxt1, 0, 128).replace(84, 4, "ATI2"), unreadable, 0, 0,
         "its DDS pixel format is one the game does not read"},
        {"DDS without a header size", "t.dds", DdsFile(4, 4, DdsPixels::Rgba32, 0, 64).replace(4, 1, "\x7b"),
         unreadable, 0, 0, "its DDS header is damaged"},
        {"JPEG", "t.jpg", jpegStart, otherFormat, 0, 0, "JPEG"},
        {"JPEG behind a PNG name", "t.png", jpegStart, otherFormat, 0, 0, "JPEG"},
        {"TGA, known by its name alone", "t.tga", tgaHeader, otherFormat, 0, 0, "TGA"},
        {"WebP", "t.webp", "RIFF" + Little32(100) + "WEBPVP8 ", otherFormat, 0, 0, "WebP"},
        {"PNG behind a name in mixed case", "t.Png", PngHeader(48, 32), otherExtension, 0, 0, "PNG"},
        {"PNG without an extension", "tiles", PngHeader(48, 32), otherExtension, 0, 0, "PNG"},
        {"PNG behind a dot in a folder's name", "sets.v2/tiles", PngHeader(48, 32), otherExtension, 0, 0,
         "PNG"},
        {"unknown bytes and extension", "t.xyz", "hello", otherExtension, 0, 0, ""},
        {"text behind a PNG name", "t.png", "not a picture\n", unreadable, 0, 0, notStb},
        {"text behind a QOI name", "t.qoi", "not a picture\n", unreadable, 0, 0,
         "its first bytes are not those of a QOI picture"},
        {"empty", "t.png", "", unreadable, 0, 0, "it is empty"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const PictureHeader header = FromBytes(c.path, c.bytes);
        EXPECT_EQ(header.verdict, c.verdict);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
        // The last column stands for two fields: the reason when the row is Unreadable, the format
        // for the other three verdicts.
        EXPECT_EQ(c.verdict == unreadable ? header.reason : header.format, c.told);
    }
}

// Whatever the tool says of a picture, the game's own decoder agrees: it reads exactly the
// pictures the tool calls readable, at the size the tool gives.
TEST(PictureHeaders, AgreeWithTheGamesDecoderOnEveryFixturePicture)
{
    // Some fixtures are meant to fail to decode, and raylib would log each failure, so logging is
    // off while the loop runs.
    SetTraceLogLevel(LOG_NONE);
    size_t pictures = 0;
    size_t readable = 0;
    for (const char *folder : {"warnings", "report"})
    {
        for (const fs::directory_entry &entry : fs::directory_iterator(Fixture(folder)))
        {
            // Everything in these folders but the maps counts as a picture, so any other file
            // added there is tried by both readers too. Subfolders are not entered.
            if (!entry.is_regular_file() || entry.path().extension() == ".tmx")
            {
                continue;
            }
            const std::string path = entry.path().string();
            SCOPED_TRACE(path);
            const PictureHeader header = RayTiled::ReadPictureHeader(path);
            Image image = LoadImage(path.c_str());
            // raylib gives null data when it cannot load a picture. OtherFormat and OtherExtension
            // must therefore also mean that the game fails to load it, just like Unreadable.
            EXPECT_EQ(header.verdict == PictureVerdict::Readable, image.data != nullptr);
            if (image.data != nullptr)
            {
                EXPECT_EQ(header.width, image.width);
                EXPECT_EQ(header.height, image.height);
            }
            UnloadImage(image);
            pictures++;
            readable += header.verdict == PictureVerdict::Readable;
        }
    }
    // The log level is global to the process, so it goes back to raylib's default for the tests
    // that follow.
    SetTraceLogLevel(LOG_INFO);
    // Both sides of the question were asked: the readable formats and the others.
    EXPECT_GE(readable, 5u);
    // Without these two minimums, an empty fixture folder would let the test pass with nothing
    // compared. The subtraction cannot wrap, since each readable picture was also counted in
    // pictures.
    EXPECT_GE(pictures - readable, 5u);
}

// Real pictures of each format and kind of header the game reads, as raylib writes them or as
// their decoders read them: the header gives the size the decoder gives, from the bytes as from
// the file, and the picture cut before its header ends (a DDS before its pixels end, which its
// loader copies unchecked) is refused.
TEST(PictureHeaders, RealPicturesAreSizedAsTheirDecodersSizeThem)
{
    const ScratchFolder scratch("zorvants-real-pictures");
    ASSERT_FALSE(scratch.path.empty());
    SetTraceLogLevel(LOG_WARNING);
    // Makes a plain 48 x 32 picture, converts its pixels, and lets raylib choose the file format
    // from the name's extension. The bytes are read back from the file; a failed export returns an
    // empty string, which the loop below stops at.
    const auto exported = [&](const std::string &name, PixelFormat format)
    {
        Image image = GenImageColor(48, 32, ORANGE);
        ImageFormat(&image, format);
        const fs::path path = scratch.path / name;
        const bool written = ExportImage(image, path.c_str());
        UnloadImage(image);
        return written ? ReadWholeFile(path) : "";
    };
    const PixelFormat rgba = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    const PixelFormat rgb = PIXELFORMAT_UNCOMPRESSED_R8G8B8;
    // As a header length this exceeds any file, so the std::min below falls back to the file's own
    // size and every shorter cut must be refused.
    constexpr size_t whole = std::string::npos;
    struct Case
    {
        const char *name;
        std::string extension;
        std::string bytes;
        int32_t width;
        int32_t height;
        size_t headerBytes; // every shorter file is refused
    };
    // The header lengths are where the last field needed ends. PNG: 8 of signature, 4 of length, 4
    // of kind and 13 of IHDR make 29, without the CRC. BMP: 14 of file header and 20 up to the end
    // of the compression field make 34, or 14 + 12 = 26 with the oldest header. GIF: 6 of
    // signature and 4 of screen size make 10. QOI: 14 of header and 8 of end marker make 22.
    const std::vector<Case> cases = {
        {"RGBA PNG", ".png", exported("rgba.png", rgba), 48, 32, 29},
        {"grey PNG", ".png", exported("grey.png", PIXELFORMAT_UNCOMPRESSED_GRAYSCALE), 48, 32, 29},
        {"BMP of the 40-byte header", ".bmp", exported("rgb.bmp", rgb), 48, 32, 34},
        {"BMP of the 108-byte header and bit fields", ".bmp", exported("rgba.bmp", rgba), 48, 32, 34},
        {"BMP of the 12-byte header", ".bmp", BmpFile(12, 20, 10), 20, 10, 26},
        {"BMP of the 56-byte header", ".bmp", BmpFile(56, 21, 10), 21, 10, 34},
        {"BMP of the 124-byte header", ".bmp", BmpFile(124, 22, 10), 22, 10, 34},
        {"BMP stored top down", ".bmp", BmpFile(40, 48, -32), 48, 32, 34},
        {"GIF", ".gif", GifFile(48, 32, 48, 32), 48, 32, 10},
        {"GIF whose frame is smaller than its screen", ".gif", GifFile(48, 32, 16, 8, "GIF87a"), 48, 32, 10},
        {"RGBA QOI", ".qoi", exported("rgba.qoi", rgba), 48, 32, 22},
        {"RGB QOI", ".qoi", exported("rgb.qoi", rgb), 48, 32, 22},
        {"RGBA DDS", ".dds", DdsFile(64, 32, DdsPixels::Rgba32, 0, 64 * 32 * 4), 64, 32, whole},
        {"RGB DDS", ".dds", DdsFile(20, 12, DdsPixels::Rgb24, 1, 20 * 12 * 3), 20, 12, whole},
        {"16-bit DDS", ".dds", DdsFile(8, 8, DdsPixels::Rgb565, 0, 8 * 8 * 2), 8, 8, whole},
        {"DXT1 DDS", ".dds", DdsFile(16, 16, DdsPixels::Dxt1, 0, 128), 16, 16, whole},
        {"DXT5 DDS", ".dds", DdsFile(16, 8, DdsPixels::Dxt5, 1, 128), 16, 8, whole},
        {"DDS of mipmaps", ".dds", DdsFile(16, 16, DdsPixels::Rgba32, 5, 1024 + 1024 / 3), 16, 16, whole},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const auto *bytes = reinterpret_cast<const uint8_t *>(c.bytes.data());
        const PictureHeader header =
            RayTiled::PictureHeaderFromBytes("t" + c.extension, bytes, c.bytes.size(), c.bytes.size());
        EXPECT_EQ(header.verdict, PictureVerdict::Readable) << header.reason;
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
        // Rows with the same extension share this file, each overwriting the last, so it must be
        // written again before it is read.
        const fs::path path = scratch.path / ("picture" + c.extension);
        WriteWholeFile(path, c.bytes);
        const PictureHeader read = RayTiled::ReadPictureHeader(path.string());
        EXPECT_EQ(read.verdict, PictureVerdict::Readable) << read.reason;
        EXPECT_EQ(read.width, c.width);
        EXPECT_EQ(read.height, c.height);
        // The real decoder gets the same bytes and extension, which checks the expected sizes
        // themselves and not just the header reader.
        Image image = LoadImageFromMemory(c.extension.c_str(), bytes, int(c.bytes.size()));
        EXPECT_NE(image.data, nullptr);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        UnloadImage(image);
        // Starts at 0, the empty file, and stops one byte short of the header's end: for a PNG,
        // cuts of 0 to 28 bytes.
        for (size_t cut = 0; cut < std::min(c.headerBytes, c.bytes.size()); cut++)
        {
            // The cut is passed for both counts, so the file itself seems to end there, not just
            // the part of it that was read.
            const PictureHeader cutHeader =
                RayTiled::PictureHeaderFromBytes("t" + c.extension, bytes, cut, cut);
            EXPECT_EQ(cutHeader.verdict, PictureVerdict::Unreadable) << "cut after " << cut << " bytes";
        }
    }
    SetTraceLogLevel(LOG_INFO);
}

TEST(PictureHeaders, OnlyARegularFileIsRead)
{
    const ScratchFolder scratch("zorvants-pictures");
    ASSERT_FALSE(scratch.path.empty());
    const fs::path pipe = scratch.path / "pipe.png";
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A reader that opened it that way before checking what it is would hang this test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The folder gets a picture's extension, so that its name cannot be what has it refused.
    fs::create_directory(scratch.path / "folder.png");
    struct Case
    {
        const char *name;
        fs::path path;
        std::string reason;
    };
    // Where the path leads to nothing, the verdict is still Unreadable but the reason stays empty.
    // That covers a missing file and a path that runs through something other than a folder, here
    // the pipe.
    const std::vector<Case> cases = {
        {"a pipe, which no writer feeds", pipe, "it is not a regular file"},
        {"a folder", scratch.path / "folder.png", "it is not a regular file"},
        {"nothing at all", scratch.path / "missing.png", ""},
        {"below a file", pipe / "tiles.png", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const PictureHeader header = RayTiled::ReadPictureHeader(c.path.string());
        EXPECT_EQ(header.verdict, PictureVerdict::Unreadable);
        EXPECT_EQ(header.reason, c.reason);
    }
}

// An 8192 x 8192 picture decodes to 256 MiB; the tool only reads its header, so it checks the
// map within 64 MiB of address space, where decoding could not even begin.
TEST(MapCheckPictures, ALargePictureIsSizedFromItsHeaderAlone)
{
    const ScratchFolder scratch("zorvants-large-picture");
    ASSERT_FALSE(scratch.path.empty());
    ASSERT_TRUE(WriteEmptyPng(scratch.path / "large.png", 8192, 8192));
    // The map declares the picture's true size, so a difference between the two cannot add a
    // warning to the list expected to be empty below.
    WriteMapOfPicture(scratch.path / "large.tmx", "large.png", 8192, 8192);
    // AddressSanitizer reserves far more address space than 64 MiB for its own bookkeeping, so a
    // build with it runs without the limit.
    const size_t limit = addressSanitizer ? 0 : size_t(64) << 20;
    const ToolRun run = RunMapCheck({"--strict", (scratch.path / "large.tmx").string()}, limit);
    // The status means something only if the process ended by itself, so this is checked first and
    // stops the test otherwise.
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("\"textureWidth\": 8192, \"textureHeight\": 8192"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\n \"warnings\": []}\n"), std::string::npos) << run.output;
}

// A tileset whose picture is a pipe is told, at once, instead of waiting for a writer.
TEST(MapCheckPictures, APipeForAPictureIsRefusedAtOnce)
{
    const ScratchFolder scratch("zorvants-pipe-picture");
    ASSERT_FALSE(scratch.path.empty());
    ASSERT_EQ(mkfifo((scratch.path / "tiles.png").c_str(), 0600), 0);
    // 32 x 16 pixels give two tiles of 16, just enough for the layer's tiles 1 and 2.
    WriteMapOfPicture(scratch.path / "pipe.tmx", "tiles.png", 32, 16);
    // A generous bound: the run takes a fraction of a second, a wait for a writer for ever.
    const int notStuckSeconds = 30;
    const ToolRun run =
        RunMapCheck({(scratch.path / "pipe.tmx").string()}, 0, std::chrono::seconds(notStuckSeconds));
    // Checked before the exit, so that a stalled run is reported as a wait and not as a crash.
    ASSERT_FALSE(run.timedOut) << "still waiting after " << notStuckSeconds << " s";
    ASSERT_TRUE(run.exited) << run.errors;
    // The refused picture is a warning in the output, not a failure of this run, which is not
    // given --strict.
    EXPECT_EQ(run.status, 0) << run.errors;
    // The closing bracket and brace are part of the search, so this warning must be the last in
    // the list.
    EXPECT_NE(
        run.output.find("\"tileset \\\"big\\\" (first gid 1): its picture tiles.png could not be read: it "
                        "is not a regular file\"]}"),
        std::string::npos)
        << run.output;
}

// A header alone, claiming a picture past what a map's pictures may hold, in each format the
// game reads: the tool sizes it from the header, or refuses it there, and checks the map within
// 64 MiB of address space, where decoding any of them could not even begin.
TEST(MapCheckPictures, HeadersClaimingHugePicturesAreToldUndecoded)
{
    const ScratchFolder scratch("zorvants-huge-headers");
    ASSERT_FALSE(scratch.path.empty());
    struct Case
    {
        std::string extension;
        uint32_t side;
        // The warning, whose end names the picture when it is left out.
        std::string told;
    };
    // Stops just before the picture's path, which depends on the scratch folder and is added for
    // each case in the loop.
    const std::string leftOut =
        "\"map: its pictures hold more than the 8192 x 8192 pixels the game loads for "
        "one map; it leaves out ";
    // Each side is one the header reader accepts for its format, so the first four warnings come
    // from the map's total: even 16384 x 16384 is four times the 8192 x 8192 allowed. The GIF's
    // 23168 is a multiple of 8 just under its limit of 23170. The DDS is refused earlier, because
    // its reader compares the file's length with the pixels claimed.
    const std::vector<Case> cases = {
        {".png", 16384, leftOut},
        {".bmp", 26000, leftOut},
        {".gif", 23168, leftOut},
        {".qoi", 16384, leftOut},
        {".dds", 16384,
         "\"tileset \\\"big\\\" (first gid 1): its picture huge.dds could not be read: its DDS file holds "
         "less than its 16384 x 16384 pixels need\""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.extension);
        const std::string picture = "huge" + c.extension;
        WriteWholeFile(scratch.path / picture, ClaimingHeader(c.extension, c.side, c.side));
        // Drops the extension's dot, giving names such as huge_png.tmx, so each case has a map of
        // its own.
        const fs::path map = scratch.path / ("huge_" + c.extension.substr(1) + ".tmx");
        // Eight tiles a side keep the map far from the tiles a map may hold.
        WriteMapOfPicture(map, picture, int(c.side), int(c.side), int(c.side / 8));
        const size_t limit = addressSanitizer ? 0 : size_t(64) << 20;
        const ToolRun run = RunMapCheck({map.string()}, limit);
        ASSERT_TRUE(run.exited) << run.errors;
        EXPECT_EQ(run.status, 0) << run.errors;
        // Only the warnings about the map's total end in the picture's full path; the DDS text is
        // already complete and is searched for as it stands.
        const std::string told = c.told == leftOut ? leftOut + (scratch.path / picture).string() : c.told;
        EXPECT_NE(run.output.find(told), std::string::npos) << run.output;
        // The peak is printed and not checked; the address space limit above is what enforces the
        // bound. The + 1 skips the extension's dot.
        std::printf("%u x %u %s header: the map check held at most %ld KiB\n", c.side, c.side,
                    c.extension.c_str() + 1, run.peakKiB);
    }
}
