#pragma once

#include <string>

#include <zlib.h>

// The byte forms of a Tiled layer's base64 data, written the way Tiled writes them, for tests and
// benchmarks that need maps in every form.

// Standard base64 with padding.
std::string Base64(const std::string &bytes);
// The bytes compressed as a TMX data element's "compression" names it: "zlib", "gzip" (at the
// given zlib level) or "zstd" (at its default level); "" leaves them as they are.
std::string Compress(const std::string &bytes, const std::string &compression, int zlibLevel = Z_BEST_SPEED);
