#pragma once

#include <cstdint>
#include <filesystem>

// PNG pictures of one colour, as large as a test needs them, written without a window.

// Writes a picture of width x height pixels, every one of them the grey level when rgba is false,
// or (grey, grey, grey, 255) when it is true. False when the file cannot be written.
bool WriteOneColourPng(const std::filesystem::path &path, uint32_t width, uint32_t height, bool rgba,
                       uint8_t grey = 128);
