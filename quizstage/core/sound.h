#pragma once
// Sounds of the show: one current stream; every new sound replaces the one
// playing. The widget layer implements it on Qt Multimedia; tests use
// RecordingSound.
#include <QString>
#include <QStringList>

namespace qs {

class Sound
{
public:
    virtual ~Sound() = default;
    // Plays a file (already resolved to a local path) as the new current
    // stream. A missing or unreadable file, or no output device: silence.
    virtual void PlaySound(const QString &file) = 0;
    // Stops the current stream.
    virtual void stop() = 0;
};

// Records what was played. `current` is what would be audible now: a file
// that does not exist yields no stream, which still cuts off the previous
// one (as the audio library does).
class RecordingSound : public Sound
{
public:
    void PlaySound(const QString &file) override
    {
        played << file;
        current = file;
    }
    void stop() override { current.clear(); }

    QStringList played;
    QString current;
};

} // namespace qs
