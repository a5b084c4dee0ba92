#pragma once
// The card that invites the hall to vote by phone: a QR code of the vote
// page's address on a cream card with the address written beneath.
#include "core/ui/stagestyle.h"

#include <QImage>
#include <QString>
#include <vector>

namespace qs {

class StageLabel;

// The modules of a QR code for `text` (error correction M), row by row,
// true for dark; `size` modules a side. Empty when it cannot be encoded.
struct QrMatrix
{
    int size = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }
};
QrMatrix encodeQr(const QString &text);
// The code with a margin of two modules, dark modules in `ink` on `paper`,
// as the largest square of whole-pixel modules not wider than `side`.
QImage qrImage(const QrMatrix &code, int side, const QColor &ink, const QColor &paper);

class VoteQrCard : public StagePanel
{
    Q_OBJECT
public:
    explicit VoteQrCard(QWidget *parent = nullptr);

    void setUrl(const QString &url);
    QString url() const { return m_url; }
    static QString captionText() { return QStringLiteral("手机扫码投票"); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    QRect codeRect() const;

    QString m_url;
    QrMatrix m_code;
    QImage m_image;
    int m_imageSide = -1; // the width m_image was drawn for
    StageLabel *m_caption = nullptr;
    StageLabel *m_address = nullptr;
};

} // namespace qs
