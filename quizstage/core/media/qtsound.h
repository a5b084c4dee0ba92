#pragma once
// The sound player of the show on Qt Multimedia: one current stream; every
// new sound replaces the one playing. No output device, a missing file or
// an unreadable one: silence, no message.
#include "core/sound.h"

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaDevices;
class QMediaPlayer;

namespace qs {

class QtSound : public QObject, public Sound
{
    Q_OBJECT
public:
    explicit QtSound(QObject *parent = nullptr);
    ~QtSound() override;

    void PlaySound(const QString &file) override;
    void stop() override;

    // The file of the current stream ("" when none plays).
    QString currentFile() const { return m_current; }
    // True when the machine has an audio output device now.
    static bool hasAudioOutput();

private:
    void ensurePlayer();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QMediaDevices *m_devices = nullptr;
    QString m_current;
};

} // namespace qs
