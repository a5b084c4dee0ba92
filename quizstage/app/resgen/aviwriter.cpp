/*
 * Builds a Motion-JPEG AVI file in memory. addFrame encodes each picture as a JPEG and keeps the
 * bytes. bytes() wraps them in the RIFF structure: a main header, one video stream header and
 * format, the frames in a movi list, and an idx1 index. Every chunk goes through chunk(), which
 * pads odd-sized data to an even length.
 */
#include "aviwriter.h"

#include "core/wholefile.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>

namespace qs::resgen {

namespace {

void u32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void u16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void fourcc(QByteArray &out, const char *code) { out.append(code, 4); }

// The size field holds the unpadded length; the pad byte follows it. Example: 1001 bytes of data
// give 8 + 1001 + 1 = 1010 bytes.
QByteArray chunk(const char *code, const QByteArray &data)
{
    QByteArray out;
    fourcc(out, code);
    u32(out, quint32(data.size()));
    out += data;
    if (data.size() % 2)
        out.append('\0');
    return out;
}

// A LIST chunk's size covers its four-byte type code as well as the data.
QByteArray list(const char *type, const QByteArray &data)
{
    QByteArray body;
    fourcc(body, type);
    body += data;
    return chunk("LIST", body);
}

} // namespace

MjpegAvi::MjpegAvi(int width, int height, int framesPerSecond)
    : m_width(width)
    , m_height(height)
    , m_fps(std::max(1, framesPerSecond))
{
}

bool MjpegAvi::addFrame(const QImage &frame, int jpegQuality)
{
    // Frames of another size are stretched to the video's size; the aspect ratio is not kept.
    const QImage scaled = frame.size() == QSize(m_width, m_height)
        ? frame
        : frame.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A frame that fails to encode is not appended, so frameCount counts only encoded frames.
    if (!scaled.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPG", jpegQuality) || jpeg.isEmpty())
        return false;
    m_frames.append(jpeg);
    return true;
}

QByteArray MjpegAvi::bytes() const
{
    if (m_frames.isEmpty())
        return {};
    // The largest frame sets both the suggested buffer size and the byte-rate estimate.
    quint32 largest = 0;
    for (const QByteArray &f : m_frames)
        largest = std::max(largest, quint32(f.size()));
    const quint32 frames = quint32(m_frames.size());

    QByteArray avih;
    // Example: 8 fps gives 1000000 / 8 = 125000 microseconds per frame.
    u32(avih, quint32(1000000 / m_fps)); // microseconds per frame
    u32(avih, largest * quint32(m_fps)); // max bytes per second
    u32(avih, 0);                        // padding granularity
    u32(avih, 0x10);                     // AVIF_HASINDEX
    u32(avih, frames);
    u32(avih, 0);       // initial frames
    u32(avih, 1);       // streams
    u32(avih, largest); // suggested buffer size
    u32(avih, quint32(m_width));
    u32(avih, quint32(m_height));
    for (int i = 0; i < 4; ++i)
        u32(avih, 0);

    QByteArray strh;
    fourcc(strh, "vids");
    fourcc(strh, "MJPG");
    u32(strh, 0);              // flags
    u16(strh, 0);              // priority
    u16(strh, 0);              // language
    u32(strh, 0);              // initial frames
    u32(strh, 1);              // scale
    u32(strh, quint32(m_fps)); // rate: fps = rate / scale
    u32(strh, 0);              // start
    u32(strh, frames);         // length
    u32(strh, largest);        // suggested buffer size
    u32(strh, 0xFFFFFFFF);     // quality: default
    u32(strh, 0);              // sample size: varies
    u16(strh, 0);
    u16(strh, 0);
    u16(strh, quint16(m_width)); // frame rectangle
    u16(strh, quint16(m_height));

    QByteArray strf; // BITMAPINFOHEADER
    u32(strf, 40);
    u32(strf, quint32(m_width));
    u32(strf, quint32(m_height));
    u16(strf, 1);  // planes
    u16(strf, 24); // bits per pixel
    fourcc(strf, "MJPG");
    // The unpacked size of one 24-bit frame. Example: 480 × 270 × 3 = 388800 bytes.
    u32(strf, quint32(m_width * m_height * 3));
    for (int i = 0; i < 4; ++i)
        u32(strf, 0);

    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray index;
    // Index offsets count from the movi type code. Each step adds the padded chunk size: a
    // 1001-byte first frame is at offset 4, and the next one is at 4 + 1010 = 1014.
    quint32 offset = 4; // from the "movi" code
    for (const QByteArray &f : m_frames) {
        const QByteArray c = chunk("00dc", f);
        fourcc(index, "00dc");
        // Every entry is flagged as a key frame, since each JPEG decodes on its own.
        u32(index, 0x10); // key frame
        u32(index, offset);
        // The index records the unpadded JPEG size, matching the chunk's size field.
        u32(index, quint32(f.size()));
        movi += c;
        offset += quint32(c.size());
    }

    QByteArray riff;
    fourcc(riff, "AVI ");
    riff += hdrl + list("movi", movi) + chunk("idx1", index);
    return chunk("RIFF", riff);
}

bool MjpegAvi::save(const QString &file) const
{
    const QByteArray data = bytes();
    if (data.isEmpty())
        return false;
    return writeWholeFile(file, data);
}

} // namespace qs::resgen
