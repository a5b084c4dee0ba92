#pragma once
// A caption on the stage: transparent, optionally sized to its text, with
// the mouse events the screens react to (click, enter, leave) and a tag.
#include "core/records.h"

#include <QLabel>

namespace qs {

class StageLabel : public QLabel
{
    Q_OBJECT
public:
    explicit StageLabel(QWidget *parent = nullptr);
    StageLabel(const QString &text, QWidget *parent);

    // Sets the text; an auto-sized caption then fits its text.
    void setText(const QString &text);
    void setAutoSize(bool on);
    bool autoSize() const { return m_autoSize; }

    // Draws the text in `base`, shrunk as far as needed to fit the label
    // (see fitLabel); refitted on every text or size change.
    void setFittedFont(const QFont &base);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void clicked();
    void entered();
    void left();

protected:
    // Presses are accepted, so the release comes back here also on the
    // scaled stage (a graphics view delivers it only to who took the press).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();

    bool m_autoSize = false;
    bool m_fitted = false;
    QFont m_fitBase;
    int m_tag = 0;
};

// Applies a stored caption style: font family, size in points, stored
// colour (see colorFromStored) and bold.
void applyCaptionStyle(QLabel *label, const QString &fontName, int sizePt, int storedColor, bool bold);
// The same from a layout element.
void applyCaptionStyle(QLabel *label, const TShuXing &style);
// Sets a caption's text colour.
void setCaptionColor(QLabel *label, const QColor &color);

// Centres a caption horizontally in its parent (the parent's width, or the
// stage width for a parent not yet sized).
void centreHorizontally(QWidget *caption);

} // namespace qs
