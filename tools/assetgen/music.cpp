/*
 * Renders two looping songs from text patterns and writes them as Ogg Vorbis files. WriteMusic
 * hands each Song to RenderSong, which checks the tempo and the melody's length, sizes one buffer
 * for the whole loop and lets the Render functions add bass, chords, melody and drums to it. Those
 * turn pattern positions into sample offsets and call the Play functions, which mix single notes
 * and hits into the shared buffer. The noise seeds are fixed, so repeated runs give the same
 * samples.
 */
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ogg_writer.h"
#include "synth.h"

namespace
{

constexpr int musicRate = 22050;
constexpr float musicQuality = 0.3f;

// A loop of music: bars of 4/4 with one chord each, a melody of eighth notes and drum lines
// of sixteenth notes that repeat every bar. The loop length is a whole number of samples and
// every voice is rendered into a wrapping buffer, so the end flows into the start.
struct Song
{
    // Must divide musicRate * 60 = 1323000 evenly: 105 gives 12600 samples per beat and 150 gives
    // 8820.
    int beatsPerMinute;
    // One chord per bar, so the number of chords sets the length of the loop.
    std::vector<std::string> chords;
    // One token per eighth note: a note such as "E5" or "G#4", "-" holds the note before,
    // "." is a rest.
    std::string melody;
    float melodyDuty;
    float melodyVolume;
    // Bass per eighth note: 'R' the chord's root, 'O' the root an octave up, 'F' the fifth,
    // '-' holds, '.' rests.
    std::string bass;
    // Chord voice per sixteenth: 'x' starts a stab of the whole chord, 'a' plays the next note
    // of an arpeggio, '.' nothing.
    std::string chordLine;
    // Drum lines are read up to 16 steps: 'k' is a kick, 's' a snare, 'h' a short hat and 'o' a
    // longer one. A shorter line is silent for the rest of the bar.
    std::string kick;
    std::string snare;
    std::string hat;
    uint32_t noiseSeed;
};

// Note lengths in whole samples, so that starts computed by multiplication never drift. Both
// divisions are exact for the two songs: 12600 / 4 = 3150 and 8820 / 4 = 2205.
struct Timing
{
    int64_t samplesPerBeat;
    int64_t Sixteenth() const
    {
        return samplesPerBeat / 4;
    }
    int64_t Eighth() const
    {
        return samplesPerBeat / 2;
    }
};

// MIDI note number of a name like "C4", "G#5" or "Bb3"; C4 is 60.
int NoteNumber(const std::string &name)
{
    // Semitones above C, indexed by letter from 'A'. The name must therefore begin with a capital
    // from A to G.
    static const int offsets[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int note = offsets[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#')
    {
        note++;
        i++;
    }
    else if (i < name.size() && name[i] == 'b')
    {
        note--;
        i++;
    }
    const int octave = std::atoi(name.c_str() + i);
    // "G#4" gives 12 * (4 + 1) + 7 + 1 = 68, and "Bb3" gives 12 * (3 + 1) + 11 - 1 = 58.
    return 12 * (octave + 1) + note;
}

// Root (in the octave starting at C3), third and fifth of a chord such as "Am", "F#", "E".
std::vector<int> ChordNotes(const std::string &name)
{
    std::string root = name.substr(0, 1);
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b'))
    {
        root += name[1];
    }
    // An 'm' anywhere in the name makes the chord minor, with a third of 3 semitones instead of 4.
    // "Am" becomes {57, 60, 64} and "E" becomes {52, 56, 59}.
    const bool minor = name.find('m') != std::string::npos;
    const int base = NoteNumber(root + "3");
    return {base, base + (minor ? 3 : 4), base + 7};
}

std::vector<std::string> Tokens(const std::string &text)
{
    std::istringstream stream(text);
    std::vector<std::string> tokens;
    std::string token;
    while (stream >> token)
    {
        tokens.push_back(token);
    }
    return tokens;
}

// Adds one pulse-wave note. The vibrato depth is in semitones, because the wobble is added to the
// note number before it is converted to a frequency.
void PlayPulse(MixBuffer &mix, int64_t start, int64_t length, float note, float duty, float volume,
               const Envelope &envelope, float vibrato)
{
    // Taking the release off the length lets the fade finish inside the note's slot. An eighth of
    // the race melody lasts 0.2 s, so with a release of 0.04 s its gate is 0.16 s.
    const float gate = static_cast<float>(length) / musicRate - envelope.release;
    const int64_t total = length;
    double phase = 0.0;
    for (int64_t i = 0; i < total; i++)
    {
        const float time = static_cast<float>(i) / musicRate;
        // The vibrato comes in after the note has settled, as a player would add it.
        const float wobble = time > 0.18f ? vibrato * SineWave(5.5 * time) : 0.0f;
        const double increment = MidiToHz(note + wobble) / musicRate;
        mix.Add(start + i, volume * envelope.Level(time, gate) * PulseWave(phase, increment, duty));
        // The phase is summed step by step because the vibrato changes the increment; multiplying
        // the current increment by i would make the wave jump.
        phase += increment;
    }
}

// Same gate rule as PlayPulse, but the pitch is constant, so the phase can be taken directly as
// increment * i.
void PlayTriangle(MixBuffer &mix, int64_t start, int64_t length, float note, float volume,
                  const Envelope &envelope)
{
    const float gate = static_cast<float>(length) / musicRate - envelope.release;
    const double increment = MidiToHz(note) / musicRate;
    for (int64_t i = 0; i < length; i++)
    {
        const float time = static_cast<float>(i) / musicRate;
        mix.Add(start + i, volume * envelope.Level(time, gate) * TriangleWave(increment * i));
    }
}

// A sine that drops quickly from 155 Hz towards 45 Hz. The level rises over the first 1.25 ms and
// its last factor reaches zero at 0.22 s, the length of the hit, so neither end clicks.
void PlayKick(MixBuffer &mix, int64_t start, float volume)
{
    const int64_t length = musicRate * 22 / 100;
    double phase = 0.0;
    for (int64_t i = 0; i < length; i++)
    {
        const float time = static_cast<float>(i) / musicRate;
        const float pitch = 45.0f + 110.0f * std::exp(-time * 28.0f);
        const float level = std::exp(-time * 14.0f) * std::min(1.0f, time * 800.0f) * (1.0f - time / 0.22f);
        mix.Add(start + i, volume * level * SineWave(phase));
        phase += pitch / musicRate;
    }
}

// Mixes noise with a 185 Hz tone that has its own, faster decay. The noise source is passed by
// reference, so each hit continues the sequence where the one before stopped.
void PlaySnare(MixBuffer &mix, int64_t start, float volume, NoiseSource &noise)
{
    const int64_t length = musicRate * 18 / 100;
    double phase = 0.0;
    float low = 0.0f;
    for (int64_t i = 0; i < length; i++)
    {
        const float time = static_cast<float>(i) / musicRate;
        const float raw = noise.Next();
        // A one-pole low-pass filter: each step moves 35 % of the way to the new noise value,
        // which dulls the hiss.
        low += 0.35f * (raw - low);
        const float body = 0.5f * SineWave(phase) * std::exp(-time * 30.0f);
        const float level = std::exp(-time * 22.0f) * std::min(1.0f, time * 1000.0f) * (1.0f - time / 0.18f);
        mix.Add(start + i, volume * (level * low * 1.4f + body));
        phase += 185.0 / musicRate;
    }
}

void PlayHat(MixBuffer &mix, int64_t start, float volume, float decay, NoiseSource &noise)
{
    // Five decay times, after which the exponential is below 1 %; the linear factor in the level
    // takes the rest to zero. A decay of 0.012 s gives about 1323 samples.
    const int64_t length = static_cast<int64_t>(musicRate * decay * 5.0f);
    float previous = 0.0f;
    for (int64_t i = 0; i < length; i++)
    {
        const float time = static_cast<float>(i) / musicRate;
        const float raw = noise.Next();
        // A first difference keeps only the hiss of the noise.
        const float high = raw - previous;
        previous = raw;
        const float level = std::exp(-time / decay) * std::min(1.0f, time * 2000.0f) *
                            (1.0f - static_cast<float>(i) / static_cast<float>(length));
        mix.Add(start + i, volume * level * high * 0.5f);
    }
}

void RenderMelody(MixBuffer &mix, const Song &song, const Timing &timing)
{
    const std::vector<std::string> tokens = Tokens(song.melody);
    const Envelope envelope = {0.006f, 0.12f, 0.65f, 0.04f};
    for (size_t i = 0; i < tokens.size(); i++)
    {
        // Holds were already counted by the note before them. A "-" with no note before it, at the
        // start or after a rest, stays silent.
        if (tokens[i] == "-" || tokens[i] == ".")
        {
            continue;
        }
        // The note lasts for itself plus the holds that follow, across bar lines too. In the menu
        // song "E5 - - - G5" gives 4 steps, so E5 lasts 25200 samples and G5 starts there.
        size_t steps = 1;
        while (i + steps < tokens.size() && tokens[i + steps] == "-")
        {
            steps++;
        }
        const int64_t start = static_cast<int64_t>(i) * timing.Eighth();
        const int64_t length = static_cast<int64_t>(steps) * timing.Eighth();
        PlayPulse(mix, start, length, static_cast<float>(NoteNumber(tokens[i])), song.melodyDuty,
                  song.melodyVolume, envelope, 0.12f);
    }
}

// Plays the same bass pattern in every bar, on that bar's chord. A hold stops at the end of the
// pattern, so no bass note is tied into the next bar.
void RenderBass(MixBuffer &mix, const Song &song, const Timing &timing)
{
    const Envelope envelope = {0.004f, 0.08f, 0.8f, 0.03f};
    const int64_t bar = 4 * timing.samplesPerBeat;
    for (size_t b = 0; b < song.chords.size(); b++)
    {
        const std::vector<int> chord = ChordNotes(song.chords[b]);
        for (size_t i = 0; i < song.bass.size(); i++)
        {
            const char step = song.bass[i];
            if (step == '-' || step == '.')
            {
                continue;
            }
            size_t steps = 1;
            while (i + steps < song.bass.size() && song.bass[i + steps] == '-')
            {
                steps++;
            }
            // The low root is the default for any character other than 'O', 'F', '-' and '.'. For
            // "Am" the low root is 45, 'O' gives 57 and 'F' gives 52.
            int note = chord[0] - 12;
            if (step == 'O')
            {
                note = chord[0];
            }
            else if (step == 'F')
            {
                note = chord[2] - 12;
            }
            const int64_t start = static_cast<int64_t>(b) * bar + static_cast<int64_t>(i) * timing.Eighth();
            PlayTriangle(mix, start, static_cast<int64_t>(steps) * timing.Eighth(), static_cast<float>(note),
                         0.42f, envelope);
        }
    }
}

void RenderChords(MixBuffer &mix, const Song &song, const Timing &timing)
{
    const Envelope stab = {0.01f, 0.15f, 0.5f, 0.05f};
    const Envelope pluck = {0.003f, 0.05f, 0.4f, 0.02f};
    const int64_t bar = 4 * timing.samplesPerBeat;
    for (size_t b = 0; b < song.chords.size(); b++)
    {
        const std::vector<int> chord = ChordNotes(song.chords[b]);
        // Restarts in each bar, so every new chord begins its arpeggio on the root.
        int arpeggioStep = 0;
        for (size_t i = 0; i < song.chordLine.size(); i++)
        {
            const int64_t start =
                static_cast<int64_t>(b) * bar + static_cast<int64_t>(i) * timing.Sixteenth();
            if (song.chordLine[i] == 'x')
            {
                // A '-' after 'x' lengthens the stab: "x---" sounds for four sixteenths, one whole
                // beat.
                size_t steps = 1;
                while (i + steps < song.chordLine.size() && song.chordLine[i + steps] == '-')
                {
                    steps++;
                }
                for (const int note : chord)
                {
                    PlayPulse(mix, start, static_cast<int64_t>(steps) * timing.Sixteenth(),
                              static_cast<float>(note + 12), 0.125f, 0.05f, stab, 0.0f);
                }
            }
            else if (song.chordLine[i] == 'a')
            {
                // Three chord notes, then the same three an octave higher, repeating after six
                // steps. "Am" runs 69, 72, 76, 81, 84, 88 and returns to 69.
                const int note = chord[arpeggioStep % 3] + 12 * (1 + arpeggioStep / 3 % 2);
                arpeggioStep++;
                PlayPulse(mix, start, timing.Sixteenth(), static_cast<float>(note), 0.5f, 0.06f, pluck, 0.0f);
            }
        }
    }
}

void RenderDrums(MixBuffer &mix, const Song &song, const Timing &timing)
{
    // Snare and hats draw from this one source in playing order, so hits differ from bar to bar,
    // and adding or removing one changes the noise of all later hits.
    NoiseSource noise = {song.noiseSeed};
    const int64_t bar = 4 * timing.samplesPerBeat;
    for (size_t b = 0; b < song.chords.size(); b++)
    {
        for (size_t i = 0; i < 16; i++)
        {
            const int64_t start =
                static_cast<int64_t>(b) * bar + static_cast<int64_t>(i) * timing.Sixteenth();
            if (i < song.kick.size() && song.kick[i] == 'k')
            {
                PlayKick(mix, start, 0.7f);
            }
            if (i < song.snare.size() && song.snare[i] == 's')
            {
                PlaySnare(mix, start, 0.35f, noise);
            }
            if (i < song.hat.size() && song.hat[i] == 'h')
            {
                PlayHat(mix, start, 0.18f, 0.012f, noise);
            }
            if (i < song.hat.size() && song.hat[i] == 'o')
            {
                PlayHat(mix, start, 0.16f, 0.05f, noise);
            }
        }
    }
}

// Turns a song into one finished loop. A song that fails a check ends the whole tool with status
// 1.
std::vector<float> RenderSong(const Song &song)
{
    if ((musicRate * 60) % song.beatsPerMinute != 0)
    {
        std::fprintf(stderr, "assetgen: %d beats per minute give no whole number of samples per beat\n",
                     song.beatsPerMinute);
        std::exit(1);
    }
    // Eight eighth notes fill a bar, so the 16 chords of the menu song need 128 tokens and the 24
    // of the race song need 192.
    if (Tokens(song.melody).size() != song.chords.size() * 8)
    {
        std::fprintf(stderr, "assetgen: the melody does not fill %zu bars of eighth notes\n",
                     song.chords.size());
        std::exit(1);
    }
    const Timing timing = {musicRate * 60 / song.beatsPerMinute};
    MixBuffer mix;
    // Must be set before any voice is rendered: the race song's hat on the last sixteenth rings
    // longer than that step and has to run on into the start.
    mix.wrap = true;
    // The menu loop has 16 * 4 * 12600 = 806400 samples, about 36.6 s; the race loop has 846720,
    // or 38.4 s.
    mix.samples.assign(static_cast<size_t>(song.chords.size() * 4 * timing.samplesPerBeat), 0.0f);
    // The voices only add to the buffer, but another order can round the sums differently and so
    // change the bytes of the output.
    RenderBass(mix, song, timing);
    RenderChords(mix, song, timing);
    RenderMelody(mix, song, timing);
    RenderDrums(mix, song, timing);
    // Comes after the last voice, since the level of the full mix is not known earlier. The
    // volumes used above set the balance between voices.
    Normalize(mix.samples, 0.85f);
    return mix.samples;
}

// The title music: an unhurried tune in C major.
const Song menuSong = {
    105,
    {"C", "Am", "F", "G", "C", "Em", "F", "G", "Am", "Em", "F", "C", "Dm", "G", "C", "G"},
    "E5 - - - G5 - E5 D5 "
    "C5 - - - E5 - - - "
    "F5 - E5 - D5 - C5 - "
    "D5 - - - - - . . "
    "E5 - - - G5 - C6 - "
    "B5 - - - G5 - E5 - "
    "A5 - G5 - F5 - A5 - "
    "G5 - - - - - . . "
    "A5 - - - C6 - B5 A5 "
    "G5 - - - E5 - - - "
    "F5 - A5 - C6 - A5 - "
    "G5 - - - E5 - - - "
    "F5 - - - A5 - D5 - "
    "G5 - - - B4 - D5 - "
    "C5 - E5 - G5 - E5 - "
    "D5 - - - - - . . ",
    0.5f,
    0.18f,
    "R---F---",
    "x---x---x---x---",
    "k.......k.......",
    "........s.......",
    "..h...h...h...h.",
    0x1234u,
};

// The race music: a driving tune in A minor, faster, with an arpeggio and a busy beat.
const Song raceSong = {
    150,
    {"Am", "F", "C", "G", "Am", "F", "G",  "E",  "Am", "F",  "C", "G",
     "Am", "F", "G", "E", "F",  "G", "Em", "Am", "Dm", "Em", "F", "E"},
    "A4 - C5 - E5 - A5 - "
    "G5 - F5 - E5 - C5 - "
    "E5 - - G5 - - E5 D5 "
    "D5 - - - B4 - D5 - "
    "A4 - C5 - E5 - A5 - "
    "C6 - B5 - A5 - F5 - "
    "G5 - F5 - D5 - B4 - "
    "E5 - - - G#5 - B5 - "
    "A5 - - - E5 - A5 - "
    "F5 - - - C5 - F5 - "
    "G5 - - - E5 - G5 - "
    "B5 - A5 - G5 - D5 - "
    "C6 - B5 - A5 - E5 - "
    "F5 - A5 - C6 - A5 - "
    "B5 - - - D6 - B5 - "
    "G#5 - - - E5 - - - "
    "A5 - - - C6 - - - "
    "B5 - - - D6 - - - "
    "G5 - - - B5 - E6 - "
    "E6 - - - C6 - A5 - "
    "F5 - - - A5 - D6 - "
    "G5 - - - B5 - E6 - "
    "C6 - B5 - A5 - G5 - "
    "G#5 - - - B5 - . . ",
    0.25f,
    0.15f,
    "ROROROFO",
    "aaaaaaaaaaaaaaaa",
    "k.....k.k.......",
    "....s.......s...",
    "h.h.h.h.h.h.h.ho",
    0x5678u,
};

} // namespace

void WriteMusic(const std::string &folder)
{
    WriteOggVorbis(folder + "/menu.ogg", RenderSong(menuSong), musicRate, musicQuality);
    WriteOggVorbis(folder + "/race1.ogg", RenderSong(raceSong), musicRate, musicQuality);
}
