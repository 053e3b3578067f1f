/*
 * Generates and shapes sound one sample at a time. The oscillators keep no state: the caller
 * advances the phase and passes its step per sample, which sets the width of the edge smoothing.
 * Only NoiseSource and MixBuffer change as they are used.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double pi = 3.14159265358979323846;

// The polynomial correction that rounds off a step, so square and saw waves do not alias.
double PolyBlep(double t, double dt)
{
    // Just after the step the correction runs from -1 to 0; just before it, from 0 to 1.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap01(double phase)
{
    return phase - std::floor(phase);
}

} // namespace

void MixBuffer::Add(int64_t index, float value)
{
    const int64_t size = static_cast<int64_t>(samples.size());
    if (wrap)
    {
        // % keeps the sign, hence the second step: with size 100, index -1 becomes 99.
        index = ((index % size) + size) % size;
    }
    if (index >= 0 && index < size)
    {
        samples[static_cast<size_t>(index)] += value;
    }
}

float NoiseSource::Next()
{
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly and map to -1 up to just below 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

float Envelope::Level(float time, float gate) const
{
    if (time < 0.0f)
    {
        return 0.0f;
    }
    auto held = [this](float t)
    {
        if (t < attack)
        {
            return t / attack;
        }
        if (t < attack + decay)
        {
            return 1.0f - (1.0f - sustain) * (t - attack) / decay;
        }
        return sustain;
    };
    if (time < gate)
    {
        return held(time);
    }
    const float fade = 1.0f - (time - gate) / release;
    // Fades from the level reached at the gate, so a note released during its attack does not
    // jump.
    return fade > 0.0f ? held(gate) * fade : 0.0f;
}

float MidiToHz(float note)
{
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

float PulseWave(double phase, double increment, float duty)
{
    const double t = Wrap01(phase);
    double value = t < duty ? 1.0 : -1.0;
    value += PolyBlep(t, increment);
    // Shifts the phase so the falling edge at duty lies at 0.
    value -= PolyBlep(Wrap01(t - duty + 1.0), increment);
    return static_cast<float>(value);
}

float SawWave(double phase, double increment)
{
    const double t = Wrap01(phase);
    return static_cast<float>(2.0 * t - 1.0 - PolyBlep(t, increment));
}

float TriangleWave(double phase)
{
    const double t = Wrap01(phase);
    return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
}

float SineWave(double phase)
{
    return static_cast<float>(std::sin(2.0 * pi * phase));
}

void Normalize(std::vector<float> &samples, float peak)
{
    float loudest = 0.0f;
    for (const float s : samples)
    {
        loudest = std::max(loudest, std::fabs(s));
    }
    // Silence stays as it is, which avoids dividing by zero.
    if (loudest <= 0.0f)
    {
        return;
    }
    for (float &s : samples)
    {
        s *= peak / loudest;
    }
}
