/*
 * Shows one page of a presentation at a time across the whole widget. PresentationSource produces
 * the PDF, loadPdf loads it into a QPdfDocument, render() rasterises the current page to fit the
 * widget, and paintEvent centres that image. While the source is busy, a timer advances a ring of
 * dots. A left click or the Right key moves forward and a right click or the Left key moves back.
 * Failures from the source and from loading the PDF are both passed on through failed().
 */
#include "presentationviewer.h"

#include "presentationsource.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QTimer>

namespace qs {

namespace {
// With 12 steps of 80 ms, the ring turns once in about a second.
constexpr int kSpinnerIntervalMs = 80;
constexpr int kSpinnerSteps = 12;
} // namespace

PresentationViewer::PresentationViewer(QWidget *parent)
    : QWidget(parent)
{
    // This is opaque only while the backdrop fills every pixel; setBackdrop switches it to match
    // the backdrop's alpha.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
    m_source = new PresentationSource(this);
    m_document = new QPdfDocument(this);
    m_spinner = new QTimer(this);
    m_spinner->setInterval(kSpinnerIntervalMs);
    // Each tick moves the brightest dot one place and repaints; the timer runs only while
    // busyChanged reports busy.
    connect(m_spinner, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % kSpinnerSteps;
        update();
    });
    connect(m_source, &PresentationSource::busyChanged, this, [this](bool busy) {
        if (busy)
            m_spinner->start();
        else
            m_spinner->stop();
        update();
    });
    connect(m_source, &PresentationSource::ready, this, &PresentationViewer::loadPdf);
    connect(m_source, &PresentationSource::failed, this, [this](const QString &reason) {
        update();
        emit failed(reason);
    });
}

PresentationViewer::~PresentationViewer() = default;

bool PresentationViewer::isBusy() const { return m_source->isBusy(); }

QString PresentationViewer::failureNotice(const QString &shownName) const
{
    if (m_source->converterMissing())
        return QStringLiteral("%1 %2：%3").arg(failureText(), converterMissingText(), shownName);
    return QStringLiteral("%1 %2").arg(failureText(), shownName);
}

void PresentationViewer::open(const QString &file)
{
    // Closing first cancels any conversion still running and clears the old page, so the previous
    // slide is not shown while the new file opens.
    closeFile();
    m_source->open(file);
}

void PresentationViewer::closeFile()
{
    m_source->cancel();
    m_document->close();
    m_pageCount = 0;
    m_page = 0;
    m_image = QImage();
    update();
}

bool PresentationViewer::cancel()
{
    const bool stopped = m_source->cancel();
    if (stopped)
        update();
    return stopped;
}

void PresentationViewer::loadPdf(const QString &pdfFile)
{
    m_document->close();
    const QPdfDocument::Error error = m_document->load(pdfFile);
    // A PDF with no pages is treated as unreadable, the same as a load error.
    if (error != QPdfDocument::Error::None || m_document->pageCount() < 1) {
        m_pageCount = 0;
        update();
        emit failed(QStringLiteral("cannot read %1").arg(pdfFile));
        return;
    }
    m_pageCount = m_document->pageCount();
    m_page = 0;
    render();
    // opened() comes before pageChanged(0), with the first page already rendered.
    emit opened(m_pageCount);
    emit pageChanged(m_page);
}

void PresentationViewer::render()
{
    if (m_pageCount < 1 || width() < 1 || height() < 1) {
        m_image = QImage();
        return;
    }
    const QSizeF points = m_document->pagePointSize(m_page);
    QSize target = size();
    // The page keeps its aspect ratio inside the widget: a 720 x 540 point page in a 1920 x 1080
    // widget renders at 1440 x 1080. Without a page size, the whole widget size is used.
    if (points.width() > 0 && points.height() > 0)
        target = points.scaled(QSizeF(size()), Qt::KeepAspectRatio).toSize();
    // expandedTo keeps a very thin widget from asking for a zero-sized image.
    m_image = m_document->render(m_page, target.expandedTo(QSize(1, 1)));
    update();
}

bool PresentationViewer::nextPage()
{
    if (m_page + 1 >= m_pageCount)
        return false;
    goToPage(m_page + 1);
    return true;
}

bool PresentationViewer::previousPage()
{
    if (m_page <= 0)
        return false;
    goToPage(m_page - 1);
    return true;
}

void PresentationViewer::goToPage(int page)
{
    if (m_pageCount < 1)
        return;
    // Out-of-range pages are clamped: page 20 of a 12-page file shows page index 11.
    page = qBound(0, page, m_pageCount - 1);
    // The same page is rendered again only when its image is missing.
    if (page == m_page && !m_image.isNull())
        return;
    m_page = page;
    render();
    emit pageChanged(m_page);
}

bool PresentationViewer::handleKey(int key)
{
    if (!isOpen())
        return false;
    // Arrow keys are consumed even at the first or last page, so they never pass to the parent.
    if (key == Qt::Key_Right) {
        nextPage();
        return true;
    }
    if (key == Qt::Key_Left) {
        previousPage();
        return true;
    }
    return false;
}

void PresentationViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
}

void PresentationViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        nextPage();
    else if (event->button() == Qt::RightButton)
        previousPage();
    // Every button is accepted, so clicks on the slides do not reach the widgets beneath.
    event->accept();
}

void PresentationViewer::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void PresentationViewer::setBackdrop(const QColor &color)
{
    m_backdrop = color;
    setAttribute(Qt::WA_OpaquePaintEvent, color.alpha() == 255);
    update();
}

void PresentationViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_backdrop.alpha() > 0)
        p.fillRect(rect(), m_backdrop);
    if (!m_image.isNull()) {
        const QRect target(QPoint((width() - m_image.width()) / 2, (height() - m_image.height()) / 2), m_image.size());
        p.drawImage(target, m_image);
        // Where the operator is: "2 / 12" in the lower right corner.
        if (m_pageCount > 1) {
            QFont f = font();
            f.setPixelSize(14);
            p.setFont(f);
            const QString text = QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_pageCount);
            // The 76 x 22 box sits 8 pixels in from the right and bottom edges, and is drawn only
            // for files with more than one page.
            const QRect box(width() - 84, height() - 30, 76, 22);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 110));
            p.drawRoundedRect(box, 6, 6);
            p.setPen(QColor(255, 255, 255, 210));
            p.drawText(box, Qt::AlignCenter, text);
        }
        return;
    }
    if (!isBusy())
        return;
    // Busy: a ring of dots turning, and what is happening.
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0 - 20);
    // In a 1920 x 1080 widget the ring radius is 1080 / 12 + 8 = 98 pixels, with dots about 16
    // pixels across in radius.
    const double radius = qMin(width(), height()) / 12.0 + 8;
    for (int i = 0; i < kSpinnerSteps; ++i) {
        // The dot at the current step has age 0 and full opacity; each earlier dot fades by a
        // twelfth, down to 1/12 for age 11.
        const int age = (m_spinStep - i + kSpinnerSteps) % kSpinnerSteps;
        QColor c(Qt::white);
        c.setAlphaF(1.0 - age / double(kSpinnerSteps));
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        const double angle = 2 * M_PI * i / kSpinnerSteps;
        p.drawEllipse(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)), radius / 6, radius / 6);
    }
    QFont f = font();
    f.setPixelSize(22);
    p.setFont(f);
    p.setPen(Qt::white);
    // The caption sits 20 pixels below the ring, across the full width.
    p.drawText(QRectF(0, centre.y() + radius + 20, width(), 40), Qt::AlignCenter, QStringLiteral("正在打开演示文稿…"));
}

} // namespace qs
