#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Hostile map files written at run time, so none of their megabytes is kept in the repository.

// A separate tileset of one 16 x 16 tile padded with a comment to about `bytes`: the parser skips
// the comment without making a node of it, so its text is all it costs.
bool WritePaddedTileset(const std::filesystem::path &path, size_t bytes);

// An orthogonal map of 2 x 2 cells whose `count` tilesets all name the file `source`.
bool WriteManyReferences(const std::filesystem::path &path, const std::string &source, int count);

// A file of about `bytes` whose root element `root` holds nothing but empty elements, 4 bytes of
// text each, which the parser makes 64 bytes of nodes of: a map when root is "map", a tileset
// file when it is "tileset". A map of them names the tileset file `tileset`, when given, first.
bool WriteElementFlood(const std::filesystem::path &path, const std::string &root, size_t bytes,
                       const std::string &tileset = "");
