#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Maps of one square tile layer, written as Tiled saves them, in each form Tiled offers for the
// layer's data.
struct MapForm
{
    const char *name;        // csv, base64, zlib, gzip or zstd
    const char *encoding;    // the data element's "encoding"
    const char *compression; // its "compression"; empty for none
};
extern const std::vector<MapForm> mapForms;

// The values of a side x side layer, row by row: patches of ground a few tiles wide, a road
// through them and the odd flipped tile, so that the text, its length and how well it compresses
// are those of a painted map (about 2.9 bytes of CSV per cell).
std::vector<uint32_t> LayerValues(int side);

// The whole TMX text of a side x side map whose one layer holds the values in the form. Its one
// tileset names a picture that is never read.
std::string MapText(int side, const std::vector<uint32_t> &values, const MapForm &form);
