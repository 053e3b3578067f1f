#pragma once

#include "raylib.h"
#include "state/seam_guard.h"

// Test seam: what PlayGameSound and IsGameSoundPlaying call, so a test can count the sounds the
// game starts without racing the audio thread over whether one still plays.
struct SoundPlayer
{
    void (*play)(Sound sound) = nullptr;
    bool (*isPlaying)(Sound sound) = nullptr;
};

// Replaces the sound player. A function left empty is raylib's own; the guard gives raylib's
// player back.
SeamGuard SetSoundPlayer(const SoundPlayer &player);

// Test seam: what ServiceGameMusic calls, so a test can tell which stream each frame serviced.
struct MusicPlayer
{
    void (*play)(Music music) = nullptr;
    void (*update)(Music music) = nullptr;
    bool (*isPlaying)(Music music) = nullptr;
};

// Replaces the music player. A function left empty is raylib's own; the guard gives raylib's
// player back.
SeamGuard SetMusicPlayer(const MusicPlayer &player);
