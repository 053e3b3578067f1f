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
