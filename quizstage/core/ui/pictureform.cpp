/*
 * Shows a picture, or only a presentation caption, in a top-level window that stays on top.
 * showMedia reads the picture, sizes the window by the scale and centres it. fit rescales the held
 * pixmap into the label whenever the window resizes.
 */
#include "pictureform.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace qs {

TFrmPt::TFrmPt(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_mainWindow(mainWindow)
{
    resize(kWidth, kHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QLabel(this);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setStyleSheet(QStringLiteral("background: black;"));
    layout->addWidget(m_view);
}

QString TFrmPt::captionFor(const QString &mediaKind)
{
    return mediaKind == QLatin1String("4") ? QStringLiteral("显示PPT") : QStringLiteral("显示图片");
}

bool TFrmPt::hasPicture() const { return !m_picture.isNull(); }

void TFrmPt::showMedia(const QString &file, const QString &mediaKind)
{
    m_file = file;
    setWindowTitle(captionFor(mediaKind));
    // The picture is cleared first, so a presentation or an unreadable file never leaves the
    // previous picture showing; fit then leaves the black view empty.
    m_picture = QPixmap();
    if (mediaKind != QLatin1String("4")) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        reader.setDecideFormatFromContent(true);
        m_picture = QPixmap::fromImage(reader.read());
    }
    m_view->clear();
    fit();

    QRect area;
    // The window centres on the main window's frame while that is visible, else on the whole
    // primary screen.
    if (m_mainWindow && m_mainWindow->isVisible())
        area = m_mainWindow->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->geometry();
    // At scale 1.25 this is 750 x 500.
    const QSize size = windowSize();
    resize(size);
    if (area.isValid())
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    show();
    raise();
}

QSize TFrmPt::windowSize() const { return QSize(qRound(kWidth * m_scale), qRound(kHeight * m_scale)); }

void TFrmPt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmPt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void TFrmPt::fit()
{
    if (m_picture.isNull())
        return;
    // Each scaling starts from the kept original and keeps its aspect ratio inside the label, so
    // repeated resizes do not blur it.
    m_view->setPixmap(m_picture.scaled(m_view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace qs
