#pragma once

#include <filesystem>
#include <string>

// A file's whole content, byte for byte; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path &path);
// Writes the text as the whole file, making its folders first.
void WriteWholeFile(const std::filesystem::path &path, const std::string &text);
