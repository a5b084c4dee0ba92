#pragma once
// TFrmPt: the pop-up window of a question's attached picture or
// presentation: 600 x 400 stage pixels (so it grows with a scaled stage),
// centred on the main window, always on top, titled "显示图片" (media kind
// "1") or "显示PPT" (media kind "4"). A picture that cannot be read shows
// nothing (never the file's name to the hall). Esc asks to close it.
#include <QString>
#include <QWidget>

class QLabel;

namespace qs {

class TFrmPt : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 400;

    // `mainWindow` is the window it centres on (none: the primary display).
    explicit TFrmPt(QWidget *mainWindow = nullptr);

    // How much larger than the 1024 x 768 stage the stage is shown.
    void setScale(double factor) { m_scale = factor > 0 ? factor : 1.0; }
    double scale() const { return m_scale; }
    QSize windowSize() const;

    static QString captionFor(const QString &mediaKind);

    // Shows the file: a picture fitted into the window; for a presentation
    // its name (presentations are shown by the presentation screen).
    void showMedia(const QString &file, const QString &mediaKind);
    QString file() const { return m_file; }
    bool hasPicture() const;

signals:
    void escapePressed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fit();

    QWidget *m_mainWindow = nullptr;
    QLabel *m_view = nullptr;
    QPixmap m_picture;
    QString m_file;
    double m_scale = 1.0;
};

} // namespace qs
