/*
 * Turns the vote page's address into a QR module matrix with libqrencode and paints it on a cream
 * card, between a caption above and the address below. setUrl encodes once per changed address.
 * paintEvent rebuilds the cached image only when the square available for the code changes width,
 * and layoutParts invalidates that cache on every resize.
 */
#include "voteqrcard.h"

#include "core/ui/stagefonts.h"
#include "core/ui/stagelabel.h"

#include <QPainter>
#include <qrencode.h>

namespace qs {

namespace {

// The card around the code is light as well: two modules of paper and the
// cream beyond make the quiet zone a reader wants.
constexpr int kQuietModules = 2;

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

QrMatrix encodeQr(const QString &text)
{
    QrMatrix m;
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest version that fits, in 8-bit mode and
    // case-sensitive. The text goes in as UTF-8 bytes, so non-ASCII addresses encode. A null
    // result leaves the matrix empty, with size 0.
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return m;
    m.size = code->width;
    m.dark.resize(size_t(m.size) * size_t(m.size));
    for (size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return m;
}

QImage qrImage(const QrMatrix &code, int side, const QColor &ink, const QColor &paper)
{
    // With a 21-module code and two quiet modules each side, modules = 25. A side of 180 gives
    // scale 7 and a 175 px image.
    const int modules = code.size + 2 * kQuietModules;
    // A null image when there is no code or less than one pixel per module.
    if (code.size <= 0 || side < modules)
        return QImage();
    // Whole pixels per module: the picture is the largest such square.
    const int scale = side / modules;
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(paper);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.at(x, y))
                p.drawRect((x + kQuietModules) * scale, (y + kQuietModules) * scale, scale, scale);
    return image;
}

VoteQrCard::VoteQrCard(QWidget *parent)
    : StagePanel(StageFrame::Card, parent)
{
    m_caption = new StageLabel(this);
    m_caption->setAutoSize(false);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setText(captionText());
    setTextColour(m_caption, stagecolor::ink);
    m_caption->setFittedFont(stageFont(QString(), 15, true));
    m_address = new StageLabel(this);
    m_address->setAutoSize(false);
    m_address->setAlignment(Qt::AlignCenter);
    setTextColour(m_address, stagecolor::ink);
    m_address->setFittedFont(stageFont(QString(), 11, true));
    layoutParts();
}

void VoteQrCard::setUrl(const QString &url)
{
    // The same address returns early, so it is not encoded again and the cached image stays.
    if (url == m_url)
        return;
    m_url = url;
    m_code = url.isEmpty() ? QrMatrix {} : encodeQr(url);
    // -1 matches no width, which forces paintEvent to redraw the image for the new code.
    m_imageSide = -1;
    m_address->setText(url);
    update();
}

QRect VoteQrCard::codeRect() const
{
    const int top = m_caption->geometry().bottom() + 1;
    const int bottom = m_address->geometry().top() - 1;
    // The square is bounded by the card's width less 24 and by the gap between the two labels, and
    // never negative.
    const int side = qMax(0, qMin(width() - 24, bottom - top));
    return QRect((width() - side) / 2, top, side, side);
}

void VoteQrCard::layoutParts()
{
    m_caption->setGeometry(12, 7, width() - 24, 22);
    m_address->setGeometry(14, height() - 28, width() - 28, 18);
    m_imageSide = -1;
}

void VoteQrCard::resizeEvent(QResizeEvent *event)
{
    StagePanel::resizeEvent(event);
    layoutParts();
}

void VoteQrCard::paintEvent(QPaintEvent *event)
{
    StagePanel::paintEvent(event);
    const QRect r = codeRect();
    if (m_code.size <= 0 || r.isEmpty())
        return;
    // The image is rebuilt only when the width changes; repaints at the same size reuse it.
    if (m_imageSide != r.width()) {
        m_image = qrImage(m_code, r.width(), stagecolor::ink, stagecolor::paper);
        m_imageSide = r.width();
    }
    QPainter p(this);
    // Whole-pixel scaling can leave the image smaller than r, so it is centred in r (1 px to the
    // right horizontally).
    p.drawImage(r.center().x() - m_image.width() / 2 + 1, r.top() + (r.height() - m_image.height()) / 2, m_image);
}

} // namespace qs
