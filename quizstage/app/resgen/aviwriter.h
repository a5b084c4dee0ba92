#pragma once
// A silent Motion-JPEG video in an AVI file: each frame a JPEG picture, as
// the players of the stage (GStreamer's avidemux and jpegdec) read it. Made
// from drawn frames at build time, without a video encoder.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace qs::resgen {

class MjpegAvi
{
public:
    MjpegAvi(int width, int height, int framesPerSecond);
    // Adds a frame (scaled to the video's size); false when it cannot be encoded.
    bool addFrame(const QImage &frame, int jpegQuality = 80);
    int frameCount() const { return int(m_frames.size()); }
    // The whole file; empty without frames.
    QByteArray bytes() const;
    bool save(const QString &file) const;

private:
    int m_width;
    int m_height;
    int m_fps;
    QList<QByteArray> m_frames;
};

} // namespace qs::resgen
