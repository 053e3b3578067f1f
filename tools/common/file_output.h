#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "raylib.h"

// The generators write files that are committed and shipped, so a write that fails part-way
// (a full disk, a file-size limit, a missing folder) must end the tool with an error instead
// of leaving a truncated file behind a status of 0. Buffered bytes only reach the disk at
// fflush and fclose, so both are checked as well as fwrite.
inline bool WriteWholeFile(const std::string &path, std::string_view bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// raylib's ExportImage reports success after a partial write, so the PNG is made in memory
// and written here.
inline bool WritePng(const Image &image, const std::string &path)
{
    int size = 0;
    unsigned char *png = ExportImageToMemory(image, ".png", &size);
    if (png == nullptr)
    {
        return false;
    }
    const bool ok = WriteWholeFile(path, std::string_view(reinterpret_cast<const char *>(png), size));
    MemFree(png);
    return ok;
}
