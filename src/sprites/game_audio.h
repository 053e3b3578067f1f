#pragma once

#include "raylib.h"

struct GameAudio
{
    Sound horn = {};
    Sound boost = {};
    Sound thud = {}; // the truck hitting a wall
    // The start count's beep at 3, 2 and 1, and its higher one at GO.
    Sound countBeep = {};
    Sound countGo = {};
    Music menuMusic = {};
    Music raceMusic = {};
};

extern GameAudio gameAudio;

// Fills all of GameAudio: LoadMenuMusic, then LoadRaceAudio.
void LoadAudio();

// The sound effects start, and are asked whether they still play, through these two; they are
// raylib's PlaySound and IsSoundPlaying unless a test has put its own in their place
// (game_audio_testing.h).
void PlayGameSound(const Sound &sound);
bool IsGameSoundPlaying(const Sound &sound);

// Keeps a music stream going: starts it when it does not play, otherwise feeds it the samples it
// needs next. A stream that is not serviced is left where it stood, neither stopped nor rewound.
void ServiceGameMusic(const Music &music);

// Unloads the sounds and the music streams and empties the record; must run before the audio
// device closes.
void UnloadAudio();

// The title screen's music, the only sound the title screen plays.
void LoadMenuMusic();
// What only the race plays: the horn, the boost, the thud, the start count and the race music.
void LoadRaceAudio();
