#include "pictureform.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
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
    m_view->setStyleSheet(QStringLiteral("background: white;"));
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
    m_picture = QPixmap();
    if (mediaKind != QLatin1String("4")) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        reader.setDecideFormatFromContent(true);
        m_picture = QPixmap::fromImage(reader.read());
    }
    if (m_picture.isNull())
        m_view->setText(QFileInfo(file).fileName());
    fit();

    QRect area;
    if (m_mainWindow && m_mainWindow->isVisible())
        area = m_mainWindow->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->geometry();
    resize(kWidth, kHeight);
    if (area.isValid())
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    show();
    raise();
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
    m_view->setPixmap(m_picture.scaled(m_view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace qs
