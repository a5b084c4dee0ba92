#pragma once
// Short sounds of the stage, synthesised: bells, beeps, buzzers, fanfares.
#include <QString>
#include <vector>

namespace qs::resgen {

class Tone
{
public:
    static constexpr int kRate = 44100;

    enum class Voice { Sine, Bell, Buzzer, Brass, Gong };

    explicit Tone(double seconds);
    // Adds a note at `start` seconds.
    void note(double start, double frequency, double seconds, double volume, Voice voice);
    // Adds samples (e.g. speech) at `start`, resampled from `rate`.
    void mix(double start, const std::vector<float> &samples, int rate, double volume);
    double length() const { return double(m_samples.size()) / kRate; }
    // Scales the loudest sample to `peak` (0..1).
    void normalise(double peak = 0.85);
    bool save(const QString &file) const;

private:
    void ensure(size_t samples);
    std::vector<float> m_samples;
};

// Reads the samples of a 16-bit PCM WAV file (first channel); empty on failure.
std::vector<float> readWav(const QString &file, int *rate);

} // namespace qs::resgen
