#include "sounds.h"

#include <algorithm>
#include <cmath>

#include "ogg_writer.h"
#include "synth.h"

namespace
{

constexpr int effectRate = 22050;
constexpr float effectQuality = 0.3f;

// A truck's air horn: two reed-like saw tones a major third apart that bend up into pitch,
// softly saturated and dulled by a low-pass.
std::vector<float> RenderHorn()
{
    const float duration = 0.8f;
    const Envelope envelope = {0.025f, 0.1f, 0.85f, 0.12f};
    std::vector<float> samples(static_cast<size_t>(duration * effectRate));
    double low = 0.0;
    double high = 0.0;
    float smooth = 0.0f;
    for (size_t i = 0; i < samples.size(); i++)
    {
        const float time = static_cast<float>(i) / effectRate;
        const float bend = 1.0f - 0.06f * std::exp(-time * 18.0f);
        const double lowStep = 185.0 * bend / effectRate;
        const double highStep = 233.0 * bend / effectRate;
        const float tone = SawWave(low, lowStep) + 0.8f * SawWave(high, highStep);
        low += lowStep;
        high += highStep;
        const float driven = std::tanh(1.8f * tone);
        smooth += 0.22f * (driven - smooth);
        samples[i] = smooth * envelope.Level(time, duration - envelope.release);
    }
    Normalize(samples, 0.9f);
    return samples;
}

// One second of turbo: rushing air through a resonant band that sweeps up, a whine that spools
// up with it and a low rumble. Short fades at both ends keep back-to-back plays free of clicks.
std::vector<float> RenderBoost()
{
    const float duration = 1.0f;
    const Envelope envelope = {0.04f, 0.2f, 0.8f, 0.15f};
    std::vector<float> samples(static_cast<size_t>(duration * effectRate));
    NoiseSource noise = {0xB0057u};
    const float pi = 3.14159265f;
    float band = 0.0f;
    float lowPass = 0.0f;
    double whine = 0.0;
    double rumble = 0.0;
    for (size_t i = 0; i < samples.size(); i++)
    {
        const float time = static_cast<float>(i) / effectRate;
        const float sweep = 1.0f - std::exp(-time * 4.0f);
        // A state-variable filter tuned from 500 Hz up to 2 kHz gives the whoosh its colour.
        const float centre = 500.0f + 1500.0f * sweep;
        const float f = 2.0f * std::sin(pi * centre / effectRate);
        const float input = noise.Next();
        const float highPass = input - lowPass - 0.35f * band;
        band += f * highPass;
        lowPass += f * band;
        const double whineStep = (900.0 + 1500.0 * sweep) / effectRate;
        const double rumbleStep = (55.0 + 20.0 * sweep) / effectRate;
        const float value = 0.6f * band + 0.12f * SineWave(whine) + 0.25f * SineWave(rumble) * input * 0.5f +
                            0.2f * SineWave(rumble);
        whine += whineStep;
        rumble += rumbleStep;
        samples[i] = value * envelope.Level(time, duration - envelope.release);
    }
    Normalize(samples, 0.9f);
    return samples;
}

// A truck hitting a wall: a low body thump that drops in pitch as it dies away, over a short
// burst of dull crunching noise.
std::vector<float> RenderThud()
{
    const float duration = 0.3f;
    std::vector<float> samples(static_cast<size_t>(duration * effectRate));
    NoiseSource noise = {0x7D0Du};
    double body = 0.0;
    float dull = 0.0f;
    for (size_t i = 0; i < samples.size(); i++)
    {
        const float time = static_cast<float>(i) / effectRate;
        const double bodyStep = (45.0 + 75.0 * std::exp(-time * 30.0f)) / effectRate;
        dull += 0.08f * (noise.Next() - dull);
        const float attack = std::min(1.0f, time / 0.002f);
        const float thump = SineWave(body) * std::exp(-time * 14.0f);
        const float crunch = dull * std::exp(-time * 45.0f);
        body += bodyStep;
        samples[i] = attack * std::tanh(1.5f * (thump + 2.5f * crunch));
    }
    // The tail fades out to silence, so a thud cut short by the next one does not click.
    const size_t fade = samples.size() / 10;
    for (size_t i = 0; i < fade; i++)
    {
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    Normalize(samples, 0.9f);
    return samples;
}

// A beep of the start count: a square-ish tone, its edges softened, that rings briefly and stops
// clean, as a race's start lights sound. The count's GO is the same an octave up and held longer.
std::vector<float> RenderCountBeep(float hertz, float duration)
{
    const Envelope envelope = {0.004f, 0.05f, 0.75f, 0.04f};
    std::vector<float> samples(static_cast<size_t>(duration * effectRate));
    double phase = 0.0;
    float smooth = 0.0f;
    const double step = hertz / effectRate;
    for (size_t i = 0; i < samples.size(); i++)
    {
        const float time = static_cast<float>(i) / effectRate;
        const float tone = 0.7f * PulseWave(phase, step, 0.5f) + 0.3f * SineWave(phase);
        phase += step;
        smooth += 0.5f * (tone - smooth);
        samples[i] = smooth * envelope.Level(time, duration - envelope.release);
    }
    Normalize(samples, 0.8f);
    return samples;
}

} // namespace

void WriteSoundEffects(const std::string &folder)
{
    WriteOggVorbis(folder + "/CarHorn.ogg", RenderHorn(), effectRate, effectQuality);
    WriteOggVorbis(folder + "/Boost.ogg", RenderBoost(), effectRate, effectQuality);
    WriteOggVorbis(folder + "/Thud.ogg", RenderThud(), effectRate, effectQuality);
    WriteOggVorbis(folder + "/CountBeep.ogg", RenderCountBeep(MidiToHz(76.0f), 0.16f), effectRate,
                   effectQuality);
    WriteOggVorbis(folder + "/CountGo.ogg", RenderCountBeep(MidiToHz(88.0f), 0.4f), effectRate,
                   effectQuality);
}
