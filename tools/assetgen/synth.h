#pragma once

#include <cstdint>
#include <vector>

// Small building blocks for the game's sounds: oscillators, noise, an envelope and a mixing
// buffer. Everything is deterministic: the noise comes from a fixed-seed generator.

// Mixing buffer. With wrap set, whatever is added past the end lands at the start again, so a
// note that rings over the end of a music loop continues into the loop's beginning.
struct MixBuffer
{
    std::vector<float> samples;
    bool wrap = false;
    void Add(int64_t index, float value);
};

// Linear congruential noise, the same sequence for the same seed.
struct NoiseSource
{
    uint32_t state = 1;
    float Next();
};

// Attack, decay to a sustain level, hold until the gate closes, then release; times in seconds.
struct Envelope
{
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.03f;
    float Level(float time, float gate) const;
};

float MidiToHz(float note);
// Band-limited oscillators; phase in cycles, duty as a fraction of the cycle.
float PulseWave(double phase, double increment, float duty);
float SawWave(double phase, double increment);
float TriangleWave(double phase);
float SineWave(double phase);

// Scales the samples so the loudest one reaches the given peak.
void Normalize(std::vector<float> &samples, float peak);
