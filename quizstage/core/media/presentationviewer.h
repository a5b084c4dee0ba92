#pragma once
// A slide viewer for the stage: shows the pages of a presentation (a PDF, or
// a ".ppt"/".pptx"/".odp" converted by PresentationSource) one at a time,
// fitted into the viewer. A left click or the Right arrow shows the next
// page, a right click or the Left arrow the previous one; other keys are
// left to the screen. While a file converts the viewer shows a busy
// indicator and the stage keeps running; cancel() (the screen's Esc) stops
// the conversion.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QPdfDocument;
class QTimer;

namespace qs {

class PresentationSource;

class PresentationViewer : public QWidget
{
    Q_OBJECT
public:
    explicit PresentationViewer(QWidget *parent = nullptr);
    ~PresentationViewer() override;

    PresentationSource *source() const { return m_source; }

    // Starts showing a file; ends with opened() or failed().
    void open(const QString &file);
    // Shows nothing any more (a conversion in progress is stopped).
    void closeFile();
    // Stops a conversion in progress; true when one was stopped.
    bool cancel();

    bool isBusy() const;
    bool isOpen() const { return m_pageCount > 0; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_page; }
    bool nextPage();
    bool previousPage();
    void goToPage(int page);
    // The viewer's keys (Left, Right); true when handled.
    bool handleKey(int key);

    // What shows around the page (black by default; transparent lets the
    // stage's background show).
    void setBackdrop(const QColor &color);

    // The page as rendered for the viewer's size.
    QImage pageImage() const { return m_image; }

    // The text of a failure, as the screen shows it.
    static QString failureText() { return QStringLiteral("打开文件失败!"); }
    // What is missing when the slides need LibreOffice and there is none.
    static QString converterMissingText() { return QStringLiteral("未安装 LibreOffice（soffice），无法放映演示文稿"); }
    // For the operator's notice line after failed(): the failure text, what
    // is missing when it is LibreOffice, and the file (`shownName`, as the
    // contest names it).
    QString failureNotice(const QString &shownName) const;

signals:
    void opened(int pageCount);
    void failed(const QString &reason);
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadPdf(const QString &pdfFile);
    void render();

    PresentationSource *m_source = nullptr;
    QPdfDocument *m_document = nullptr;
    QTimer *m_spinner = nullptr;
    int m_spinStep = 0;
    int m_pageCount = 0;
    int m_page = 0;
    QImage m_image;
    QColor m_backdrop = Qt::black;
};

} // namespace qs
