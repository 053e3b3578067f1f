#pragma once

#include <string>
#include <vector>

// Encodes mono samples (-1 to 1) as Ogg Vorbis at the given quality (about 0.3 keeps the files
// small). The stream serial number is fixed so the same samples always give the same file.
void WriteOggVorbis(const std::string &path, const std::vector<float> &samples, int sampleRate,
                    float quality);
