/*
 * Keeps the game's sounds and music in one shared record and sends playback through two
 * replaceable tables of functions. Loading fills gameAudio; the play functions take a sound or
 * stream from the caller and go through soundPlayer or musicPlayer, which start out as raylib's
 * own. The audio device must be open before loading, and UnloadAudio must run before loading
 * again, since a load overwrites the handles without freeing them.
 */
#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"

GameAudio gameAudio;

// raylib hands back empty sounds and streams for missing files; they simply stay silent.

void LoadAudio()
{
    LoadMenuMusic();
    LoadRaceAudio();
}

void LoadMenuMusic()
{
    gameAudio.menuMusic = LoadMusicStream("./assets/menu.ogg");
}

void LoadRaceAudio()
{
    gameAudio.horn = LoadSound("./assets/CarHorn.ogg");
    SetSoundVolume(gameAudio.horn, 0.5f);
    gameAudio.boost = LoadSound("./assets/Boost.ogg");
    SetSoundVolume(gameAudio.boost, 0.2f);
    gameAudio.thud = LoadSound("./assets/Thud.ogg");
    SetSoundVolume(gameAudio.thud, 0.6f);
    gameAudio.countBeep = LoadSound("./assets/CountBeep.ogg");
    SetSoundVolume(gameAudio.countBeep, 0.4f);
    gameAudio.countGo = LoadSound("./assets/CountGo.ogg");
    SetSoundVolume(gameAudio.countGo, 0.4f);
    gameAudio.raceMusic = LoadMusicStream("./assets/race1.ogg");
}

namespace
{
const SoundPlayer raylibSoundPlayer = {PlaySound, IsSoundPlaying};
const MusicPlayer raylibMusicPlayer = {PlayMusicStream, UpdateMusicStream, IsMusicStreamPlaying};
SoundPlayer soundPlayer = raylibSoundPlayer;
MusicPlayer musicPlayer = raylibMusicPlayer;

template <typename Function> Function OrRaylib(Function replacement, Function raylib)
{
    return replacement != nullptr ? replacement : raylib;
}
} // namespace

void PlayGameSound(const Sound &sound)
{
    soundPlayer.play(sound);
}

bool IsGameSoundPlaying(const Sound &sound)
{
    return soundPlayer.isPlaying(sound);
}

void ServiceGameMusic(const Music &music)
{
    // The call that starts a stream does not feed it; feeding begins with the next call, so this
    // has to run every frame while the music plays.
    if (musicPlayer.isPlaying(music))
    {
        musicPlayer.update(music);
    }
    else
    {
        musicPlayer.play(music);
    }
}

SeamGuard SetSoundPlayer(const SoundPlayer &player)
{
    // Gaps are filled from raylib's functions, not from the player now in place, so a second call
    // keeps nothing of the first.
    soundPlayer.play = OrRaylib(player.play, raylibSoundPlayer.play);
    soundPlayer.isPlaying = OrRaylib(player.isPlaying, raylibSoundPlayer.isPlaying);
    return SeamGuard([] { soundPlayer = raylibSoundPlayer; });
}

SeamGuard SetMusicPlayer(const MusicPlayer &player)
{
    musicPlayer.play = OrRaylib(player.play, raylibMusicPlayer.play);
    musicPlayer.update = OrRaylib(player.update, raylibMusicPlayer.update);
    musicPlayer.isPlaying = OrRaylib(player.isPlaying, raylibMusicPlayer.isPlaying);
    // Puts raylib's player back whole, even if another replacement was in place before this one.
    return SeamGuard([] { musicPlayer = raylibMusicPlayer; });
}

void UnloadAudio()
{
    UnloadSound(gameAudio.horn);
    UnloadSound(gameAudio.boost);
    UnloadSound(gameAudio.thud);
    UnloadSound(gameAudio.countBeep);
    UnloadSound(gameAudio.countGo);
    UnloadMusicStream(gameAudio.menuMusic);
    UnloadMusicStream(gameAudio.raceMusic);
    // Clears the handles so that none still points at freed audio data.
    gameAudio = GameAudio{};
}
