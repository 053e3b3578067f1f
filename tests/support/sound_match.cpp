/*
 * Measures how closely one sound matches some stretch of a longer one. LoadMatchSignal decodes a
 * file, mixes it to mono and passes it to ToMatchRate, which filters and thins it; BestMatch then
 * correlates two such signals through Fft. Both signals have to be at the same rate, since they
 * are compared sample by sample. A file or rate that cannot be used gives an empty signal, which
 * BestMatch scores as 0.
 */
#include "support/sound_match.h"

#include <cmath>
#include <complex>

#include "raylib.h"

namespace
{
using Spectrum = std::vector<std::complex<double>>;

const double pi = 3.14159265358979323846;

// In-place radix-2 FFT; the size is a power of two. The inverse is left unscaled.
void Fft(Spectrum &values, bool inverse)
{
    const size_t size = values.size();
    // Puts the values in bit-reversed order, which the in-place passes below need. j counts with
    // its carry running down from the top bit: for size 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (size_t i = 1, j = 0; i < size; i++)
    {
        size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
        {
            j ^= bit;
        }
        j ^= bit;
        // Swaps each pair once; without the test the second visit would undo the first.
        if (i < j)
        {
            std::swap(values[i], values[j]);
        }
    }
    // Each pass joins neighbouring transforms of half the length into one, until a single
    // transform covers everything.
    for (size_t length = 2; length <= size; length <<= 1)
    {
        const double angle = 2.0 * pi / static_cast<double>(length) * (inverse ? 1.0 : -1.0);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < size; start += length)
        {
            std::complex<double> turn(1.0, 0.0);
            for (size_t k = 0; k < length / 2; k++)
            {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}

// A windowed-sinc low-pass below the new Nyquist frequency, then every factor-th sample.
std::vector<float> Downsample(const std::vector<float> &samples, int factor)
{
    // For factor 2 this is 16 samples to each side, 33 taps, and the cutoff is 0.225 of the input
    // rate, just under the new limit of 0.25.
    const int half = 8 * factor;
    const double cutoff = 0.45 / factor;
    std::vector<double> taps(2 * half + 1);
    double sum = 0.0;
    for (int i = -half; i <= half; i++)
    {
        // At 0 the formula would divide zero by zero, so its limit is used.
        const double sinc = (i == 0) ? 2.0 * cutoff : std::sin(2.0 * pi * cutoff * i) / (pi * i);
        // A Blackman window: 1 in the middle (0.42 + 0.5 + 0.08) and 0 at both ends (0.42 - 0.5 +
        // 0.08).
        const double window = 0.42 + 0.5 * std::cos(pi * i / half) + 0.08 * std::cos(2.0 * pi * i / half);
        taps[i + half] = sinc * window;
        sum += taps[i + half];
    }
    std::vector<float> out;
    const long count = static_cast<long>(samples.size());
    // 10 samples at factor 4 give 3, centred on 0, 4 and 8.
    for (long centre = 0; centre < count; centre += factor)
    {
        double value = 0.0;
        for (int i = -half; i <= half; i++)
        {
            const long at = centre + i;
            if (at >= 0 && at < count)
            {
                value += taps[i + half] * samples[at];
            }
        }
        // Dividing by the sum of the taps keeps a steady level unchanged. Samples beyond either
        // end count as zero, so the edges come out weaker.
        out.push_back(static_cast<float>(value / sum));
    }
    return out;
}
} // namespace

std::vector<float> ToMatchRate(const std::vector<float> &samples, int rate)
{
    const int factor = rate * matchRateDivisor / 44100;
    // Multiplying back shows whether the division was exact. 22050 gives factor 4 and passes;
    // 48000 gives 8, but 8 * 44100 is 352800 and not 384000, so it is refused.
    if (factor < 1 || factor * 44100 != rate * matchRateDivisor)
    {
        return {};
    }
    return (factor == 1) ? samples : Downsample(samples, factor);
}

std::vector<float> LoadMatchSignal(const char *path)
{
    Wave wave = LoadWave(path);
    if (!IsWaveValid(wave))
    {
        return {};
    }
    float *interleaved = LoadWaveSamples(wave);
    std::vector<float> mixed(wave.frameCount, 0.0f);
    for (unsigned int frame = 0; frame < wave.frameCount; frame++)
    {
        for (unsigned int channel = 0; channel < wave.channels; channel++)
        {
            // Each channel adds its share, so the mix is an average and stays in the range of the
            // channels.
            mixed[frame] += interleaved[frame * wave.channels + channel] / static_cast<float>(wave.channels);
        }
    }
    UnloadWaveSamples(interleaved);
    const int rate = static_cast<int>(wave.sampleRate);
    UnloadWave(wave);
    return ToMatchRate(mixed, rate);
}

float BestMatch(const std::vector<float> &part, const std::vector<float> &whole)
{
    if (part.empty() || whole.size() < part.size())
    {
        return 0.0f;
    }
    size_t size = 1;
    // A product of spectra correlates in a circle. With room for both lengths, no placement wraps
    // round onto the start: 1000 and 200 samples take 2048.
    while (size < whole.size() + part.size())
    {
        size <<= 1;
    }
    Spectrum wholeSpectrum(size);
    Spectrum partSpectrum(size);
    double partEnergy = 0.0;
    for (size_t i = 0; i < whole.size(); i++)
    {
        wholeSpectrum[i] = whole[i];
    }
    for (size_t i = 0; i < part.size(); i++)
    {
        partSpectrum[i] = part[i];
        partEnergy += static_cast<double>(part[i]) * part[i];
    }
    // A silent part has no level to normalize by and would divide by zero below.
    if (partEnergy <= 0.0)
    {
        return 0.0f;
    }
    Fft(wholeSpectrum, false);
    Fft(partSpectrum, false);
    for (size_t i = 0; i < size; i++)
    {
        // The conjugate makes this a correlation, not a convolution: after the inverse, index lag
        // holds the sum of whole[lag + i] * part[i].
        wholeSpectrum[i] *= std::conj(partSpectrum[i]);
    }
    Fft(wholeSpectrum, true);

    // The energy of whole under each placement, from running sums of squares.
    std::vector<double> energyBefore(whole.size() + 1, 0.0);
    for (size_t i = 0; i < whole.size(); i++)
    {
        energyBefore[i + 1] = energyBefore[i] + static_cast<double>(whole[i]) * whole[i];
    }
    double best = 0.0;
    for (size_t lag = 0; lag + part.size() <= whole.size(); lag++)
    {
        // For whole = 1, 2, 3 the running sums are 0, 1, 5, 14; a part of two samples at lag 1
        // gets 14 - 1 = 13, which is 4 + 9.
        const double windowEnergy = energyBefore[lag + part.size()] - energyBefore[lag];
        // Silence matches nothing; its rounding noise must not make a match.
        if (windowEnergy <= 1e-9 * static_cast<double>(part.size()))
        {
            continue;
        }
        // Fft leaves the inverse unscaled, so the division by size is made here.
        const double product = wholeSpectrum[lag].real() / static_cast<double>(size);
        // Dividing by both energies takes the level out: a copy at half volume gives 0.5 E /
        // sqrt(E * 0.25 E) = 1. Since best starts at 0, an inverted copy does not count as a
        // match.
        best = std::max(best, product / std::sqrt(partEnergy * windowEnergy));
    }
    return static_cast<float>(best);
}
