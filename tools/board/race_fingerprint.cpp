/*
 * Hashes a ghost's text from its "frames " line on, so the lines above it do not count, or all of
 * it when no such line follows another.
 */
#include "board/race_fingerprint.h"

#include "board/board_tokens.h"

std::string RaceFingerprint(std::string_view ghostText)
{
    const std::string_view framesLine = "\nframes ";
    const size_t frames = ghostText.find(framesLine);
    return TokenHash(
        std::string(frames == std::string_view::npos ? ghostText : ghostText.substr(frames + 1)));
}
