#pragma once

#include <string>

// Each writes its Ogg Vorbis files into the given folder.
void WriteSoundEffects(const std::string &folder);
void WriteMusic(const std::string &folder);
