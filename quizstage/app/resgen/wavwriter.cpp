/*
 * Synthesises mono 16-bit sounds at 44100 Hz. A Tone owns a float buffer that note and mix add
 * into, and ensure grows it whenever a sound runs past the end, so overlapping sounds simply sum.
 * normalise rescales the whole buffer, and save clamps, converts and writes it with a 44-byte WAV
 * header. readWav returns the first channel of a 16-bit file as floats, which mix can then place
 * into a tone.
 */
#include "wavwriter.h"

#include "core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace qs::resgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// The level rises linearly over attack and falls linearly over the last release seconds. For
// example, a 0.5 s note with 0.05 s release is at 0.4 when t is 0.48.
double envelope(double t, double seconds, double attack, double release)
{
    if (t < attack)
        return t / attack;
    if (t > seconds - release)
        return std::max(0.0, (seconds - t) / release);
    return 1.0;
}
} // namespace

Tone::Tone(double seconds)
    : m_samples(size_t(seconds * kRate), 0.0f)
{
}

void Tone::ensure(size_t samples)
{
    if (m_samples.size() < samples)
        m_samples.resize(samples, 0.0f);
}

void Tone::note(double start, double f, double seconds, double volume, Voice voice)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(seconds * kRate);
    ensure(first + count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double w = 2 * kPi * f * t;
        double v = 0;
        switch (voice) {
        case Voice::Sine:
            v = (std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w)) * envelope(t, seconds, 0.008, 0.05);
            break;
        case Voice::Bell:
            // Bell and Gong add partials at non-integer frequency ratios, and each partial decays
            // faster than the one below it.
            v = (std::sin(w) * std::exp(-3.0 * t) + 0.5 * std::sin(2.756 * w) * std::exp(-5.0 * t)
                 + 0.25 * std::sin(5.404 * w) * std::exp(-8.0 * t) + 0.12 * std::sin(8.933 * w) * std::exp(-12.0 * t))
                * envelope(t, seconds, 0.002, 0.04);
            break;
        case Voice::Buzzer: {
            double s = 0;
            for (int k = 1; k <= 9; k += 2)
                s += std::sin(k * w) / k;
            v = s * envelope(t, seconds, 0.01, 0.04);
            break;
        }
        case Voice::Brass: {
            double s = 0;
            for (int k = 1; k <= 8; ++k)
                s += std::sin(k * w + 0.3 * std::sin(2 * kPi * 5.5 * t)) / (k * k * 0.6 + 0.4);
            const double swell = std::min(1.0, t / 0.06);
            v = s * swell * envelope(t, seconds, 0.02, 0.12) * 0.6;
            break;
        }
        case Voice::Gong:
            v = (std::sin(w) * std::exp(-1.2 * t) + 0.6 * std::sin(1.483 * w) * std::exp(-1.6 * t)
                 + 0.4 * std::sin(1.932 * w) * std::exp(-2.1 * t) + 0.3 * std::sin(2.546 * w) * std::exp(-2.8 * t))
                * envelope(t, seconds, 0.004, 0.3);
            break;
        }
        // Samples are added rather than assigned, so sums can pass 1 until normalise rescales them
        // or save clamps them.
        m_samples[first + i] += float(v * volume);
    }
}

void Tone::mix(double start, const std::vector<float> &samples, int rate, double volume)
{
    if (samples.empty() || rate <= 0)
        return;
    const size_t first = size_t(start * kRate);
    // This resamples by linear interpolation. 1000 samples at 22050 Hz become 2000, and output 3
    // reads position 1.5, halfway between source samples 1 and 2. b is clamped so no read goes
    // past the end.
    const size_t count = size_t(double(samples.size()) * kRate / rate);
    ensure(first + count);
    for (size_t i = 0; i < count; ++i) {
        const double pos = double(i) * rate / kRate;
        const size_t a = size_t(pos);
        const size_t b = std::min(a + 1, samples.size() - 1);
        const double frac = pos - double(a);
        m_samples[first + i] += float((samples[a] * (1 - frac) + samples[b] * frac) * volume);
    }
}

void Tone::normalise(double peak)
{
    float loudest = 0;
    for (float s : m_samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0)
        return;
    const float k = float(peak / loudest);
    for (float &s : m_samples)
        s *= k;
}

bool Tone::save(const QString &file) const
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    const quint32 dataBytes = quint32(m_samples.size() * 2);
    QByteArray header;
    auto u32 = [&header](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        header.append(b, 4);
    };
    auto u16 = [&header](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        header.append(b, 2);
    };
    header.append("RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 more header bytes plus the data.
    // The fmt fields that follow are PCM, one channel, the rate, 2 bytes per frame and 16 bits.
    u32(36 + dataBytes);
    header.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    header.append("data");
    u32(dataBytes);
    QByteArray data(int(dataBytes), Qt::Uninitialized);
    for (size_t i = 0; i < m_samples.size(); ++i) {
        const float s = std::clamp(m_samples[i], -1.0f, 1.0f);
        qToLittleEndian(qint16(std::lround(s * 32767.0f)), data.data() + i * 2);
    }
    return writeWholeFile(file, header + data);
}

std::vector<float> readWav(const QString &file, int *rate)
{
    std::vector<float> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray all = f.readAll();
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return out;
    int channels = 1, bits = 16;
    qsizetype pos = 12;
    // Each chunk is a 4-byte id plus a little-endian size, and odd-sized bodies carry a pad byte,
    // hence size & 1. channels and bits keep 1 and 16 if data comes before fmt. *rate is written
    // only when a fmt chunk is found.
    while (pos + 8 <= all.size()) {
        const QByteArray id = all.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(all.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt " && size >= 16) {
            channels = qFromLittleEndian<quint16>(all.constData() + body + 2);
            *rate = int(qFromLittleEndian<quint32>(all.constData() + body + 4));
            bits = qFromLittleEndian<quint16>(all.constData() + body + 14);
        } else if (id == "data") {
            if (bits != 16 || channels < 1)
                return out;
            const qsizetype end = std::min<qsizetype>(all.size(), body + qsizetype(size));
            // Each step moves one frame (2 bytes per channel) and keeps only its first sample,
            // scaled by 32768 into -1..1. A data size running past the file is cut at the file's
            // end.
            for (qsizetype p = body; p + 2 * channels <= end; p += 2 * channels)
                out.push_back(qFromLittleEndian<qint16>(all.constData() + p) / 32768.0f);
            return out;
        }
        pos = body + qsizetype(size) + (size & 1);
    }
    return out;
}

} // namespace qs::resgen
