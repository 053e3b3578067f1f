#pragma once

#include "raylib.h"

struct GameAudio
{
    Sound horn = {};
    Sound boost = {};
    Music menuMusic = {};
    Music raceMusic = {};
};

extern GameAudio gameAudio;

void LoadAudio();
// Unloads the sounds and the music streams and empties the record; must run before the audio
// device closes.
void UnloadAudio();
