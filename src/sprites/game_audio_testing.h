#pragma once

#include "raylib.h"

// Test seam: what PlayGameSound and IsGameSoundPlaying call, so a test can count the sounds the
// game starts without racing the audio thread over whether one still plays.
struct SoundPlayer
{
    void (*play)(Sound sound) = nullptr;
    bool (*isPlaying)(Sound sound) = nullptr;
};

// Replaces the sound player. A function left empty is raylib's own, so SetSoundPlayer({})
// restores raylib's.
void SetSoundPlayer(const SoundPlayer &player);
