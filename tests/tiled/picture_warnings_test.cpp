// The map check's reading of tileset pictures: their size from the first bytes alone, and
// whether the game can read them at all, as its own decoder decides; through the real tool, a
// picture too large to decode in the tool's memory, and a pipe that must not stall it.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "mapcheck/picture_header.h"
#include "raylib.h"
#include "support/address_sanitizer.h"
#include "support/scratch_folder.h"
#include "tiled/map_check_run.h"

namespace fs = std::filesystem;
using RayTiled::PictureHeader;
using RayTiled::PictureVerdict;

namespace
{

std::string Big32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string Little16(uint32_t value)
{
    return {char(value), char(value >> 8)};
}

std::string Little32(uint32_t value)
{
    return Little16(value) + Little16(value >> 16);
}

const std::string pngSignature = "\x89PNG\r\n\x1a\n";

// A PNG's signature and IHDR chunk (its checksum left zero: the game's decoder does not look).
std::string PngHeader(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colour = 6)
{
    return pngSignature + Big32(13) + "IHDR" + Big32(width) + Big32(height) + char(depth) + char(colour) +
           std::string(3, '\0') + Big32(0);
}

// A BMP's file header and an info header of the size given; a negative height is stored top down.
std::string BmpHeader(uint32_t headerSize, int32_t width, int32_t height, uint32_t compression = 0)
{
    const std::string start = "BM" + Little32(0) + Little32(0) + Little32(54) + Little32(headerSize);
    if (headerSize == 12)
    {
        return start + Little16(uint32_t(width)) + Little16(uint32_t(height)) + Little16(1) + Little16(24);
    }
    return start + Little32(uint32_t(width)) + Little32(uint32_t(height)) + Little16(1) + Little16(24) +
           Little32(compression) + std::string(20, '\0');
}

std::string QoiHeader(uint32_t width, uint32_t height, uint8_t channels = 4)
{
    return "qoif" + Big32(width) + Big32(height) + char(channels) + '\0';
}

const std::string qoiEnd = std::string(7, '\0') + '\1';

std::string DdsHeader(uint32_t width, uint32_t height)
{
    return "DDS " + Little32(124) + Little32(0x1007) + Little32(height) + Little32(width) +
           std::string(108, '\0');
}

const std::string jpegStart = "\xff\xd8\xff\xdb";
const std::string tgaHeader =
    std::string("\0\0\2", 3) + std::string(9, '\0') + Little16(48) + Little16(32) + "\x20\x28";

PictureHeader FromBytes(const std::string &path, const std::string &bytes)
{
    return RayTiled::PictureHeaderFromBytes(path, reinterpret_cast<const uint8_t *>(bytes.data()),
                                            bytes.size());
}

// Writes an RGBA PNG of the size, all transparent black, compressed a row at a time so that
// neither the picture nor its rows are ever held whole.
bool WriteEmptyPng(const fs::path &path, uint32_t width, uint32_t height)
{
    z_stream stream = {};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
    {
        return false;
    }
    const std::vector<Bytef> row(1 + size_t(width) * 4, 0);
    std::string compressed;
    std::vector<Bytef> out(1 << 16);
    for (uint32_t y = 0; y <= height; y++)
    {
        const bool last = y == height;
        stream.next_in = const_cast<Bytef *>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        do
        {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char *>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    const auto chunk = [](const std::string &kind, const std::string &data)
    {
        const std::string body = kind + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size()));
        return Big32(uint32_t(data.size())) + body + Big32(uint32_t(crc));
    };
    const std::string header = Big32(width) + Big32(height) + std::string("\x08\x06\0\0\0", 5);
    std::ofstream file(path, std::ios::binary);
    file << pngSignature << chunk("IHDR", header) << chunk("IDAT", compressed) << chunk("IEND", "");
    return bool(file);
}

// A map of one tileset whose picture is the named file, declared at the size given.
void WriteMapOfPicture(const fs::path &path, const std::string &picture, int width, int height)
{
    std::ofstream(path)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map orientation=\"orthogonal\" "
           "width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">\n <tileset firstgid=\"1\" "
           "name=\"big\" tilewidth=\"16\" tileheight=\"16\"><image source=\""
        << picture << "\" width=\"" << width << "\" height=\"" << height
        << "\"/></tileset>\n <layer id=\"1\" name=\"ground\"><data encoding=\"csv\">1,2</data>"
           "</layer>\n</map>\n";
}

} // namespace

TEST(PictureHeaders, SizeAndVerdictFromTheFirstBytes)
{
    struct Case
    {
        const char *name;
        std::string path;
        std::string bytes;
        PictureVerdict verdict;
        int32_t width;
        int32_t height;
        // The reason for an unreadable picture; the format the bytes or the name show for others.
        std::string told;
    };
    const PictureVerdict readable = PictureVerdict::Readable;
    const PictureVerdict unreadable = PictureVerdict::Unreadable;
    const PictureVerdict otherFormat = PictureVerdict::OtherFormat;
    const PictureVerdict otherExtension = PictureVerdict::OtherExtension;
    const std::string tooLarge = " pixels it is larger than the game decodes";
    const std::string notStb = "its first bytes are not those of a PNG, BMP or GIF picture";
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
        {"BMP stored top down", "t.bmp", BmpHeader(40, 48, -32), readable, 48, 32, "BMP"},
        {"BMP of the oldest header", "t.BMP", BmpHeader(12, 20, 10), readable, 20, 10, "BMP"},
        {"BMP run-length compressed", "t.bmp", BmpHeader(40, 48, 32, 1), unreadable, 0, 0,
         "its BMP compression is one the game does not read"},
        {"BMP of an unknown header", "t.bmp", BmpHeader(20, 48, 32), unreadable, 0, 0,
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
        {"DDS", "t.dds", DdsHeader(64, 32), readable, 64, 32, "DDS"},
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
        EXPECT_EQ(c.verdict == unreadable ? header.reason : header.format, c.told);
    }
}

// Whatever the tool says of a picture, the game's own decoder agrees: it reads exactly the
// pictures the tool calls readable, at the size the tool gives.
TEST(PictureHeaders, AgreeWithTheGamesDecoderOnEveryFixturePicture)
{
    SetTraceLogLevel(LOG_NONE);
    size_t pictures = 0;
    size_t readable = 0;
    for (const char *folder : {"warnings", "report"})
    {
        for (const fs::directory_entry &entry : fs::directory_iterator(Fixture(folder)))
        {
            if (!entry.is_regular_file() || entry.path().extension() == ".tmx")
            {
                continue;
            }
            const std::string path = entry.path().string();
            SCOPED_TRACE(path);
            const PictureHeader header = RayTiled::ReadPictureHeader(path);
            Image image = LoadImage(path.c_str());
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
    SetTraceLogLevel(LOG_INFO);
    // Both sides of the question were asked: the readable formats and the others.
    EXPECT_GE(readable, 5u);
    EXPECT_GE(pictures - readable, 5u);
}

TEST(PictureHeaders, OnlyARegularFileIsRead)
{
    const ScratchFolder scratch("zorvants-pictures");
    ASSERT_FALSE(scratch.path.empty());
    const fs::path pipe = scratch.path / "pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(scratch.path / "folder.png");
    struct Case
    {
        const char *name;
        fs::path path;
        std::string reason;
    };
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
    WriteMapOfPicture(scratch.path / "large.tmx", "large.png", 8192, 8192);
    const size_t limit = addressSanitizer ? 0 : size_t(64) << 20;
    const ToolRun run = RunMapCheck({"--strict", (scratch.path / "large.tmx").string()}, limit);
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
    WriteMapOfPicture(scratch.path / "pipe.tmx", "tiles.png", 32, 16);
    // A generous bound: the run takes a fraction of a second, a wait for a writer for ever.
    const int notStuckSeconds = 30;
    const ToolRun run =
        RunMapCheck({(scratch.path / "pipe.tmx").string()}, 0, std::chrono::seconds(notStuckSeconds));
    ASSERT_FALSE(run.timedOut) << "still waiting after " << notStuckSeconds << " s";
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(
        run.output.find("\"tileset \\\"big\\\" (first gid 1): its picture tiles.png could not be read: it "
                        "is not a regular file\"]}"),
        std::string::npos)
        << run.output;
}
