#pragma once
// The conventions every back-office page follows: number fields that take
// only digits, the "浏览..." file picker and the "FC"/"BC" colour pickers.
// Cancelling a picker changes nothing.
#include <QColor>
#include <QLabel>
#include <QObject>

class QLineEdit;

namespace qs {

class Dialogs;

// Makes `edit` a number field: a typed character other than 0-9 is refused
// with "只能输入数字" (once per character); a paste keeps only its digits.
// Editing and cursor keys work as usual.
void makeDigitField(QLineEdit *edit, Dialogs &dialogs);

// A "浏览..." label that fills `target` from the file dialog; a cancelled
// dialog leaves the field as it was.
class BrowseLabel : public QLabel
{
    Q_OBJECT
public:
    BrowseLabel(QLineEdit *target, Dialogs &dialogs, const QString &filter = QString(), QWidget *parent = nullptr);
    // What a click does (tests call it).
    void browse();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLineEdit *m_target;
    Dialogs &m_dialogs;
    QString m_filter;
};

// An "FC" or "BC" label whose own colour is the value a page saves; a click
// opens the colour dialog, cancelling keeps the colour.
class ColorLabel : public QLabel
{
    Q_OBJECT
public:
    ColorLabel(const QString &caption, Dialogs &dialogs, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void pick();

signals:
    void colorChanged(const QColor &color);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Dialogs &m_dialogs;
    QColor m_color {Qt::black};
};

} // namespace qs
