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

// Fills all of GameAudio: LoadMenuMusic, then LoadRaceAudio.
void LoadAudio();
// The title screen's music, the only sound the title screen plays.
void LoadMenuMusic();
// What only the race plays: the horn, the boost and the race music.
void LoadRaceAudio();
