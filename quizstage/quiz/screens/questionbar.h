#pragma once
// The question screen's command bar: the captions of its mode and category
// in the shared style, with the contestant box and the points box in their
// two slots, the whole row centred in the stage's width. The boxes follow
// the bar: shown and hidden with it.
#include "quiz/logic/questioncommands.h"

#include <QLineEdit>
#include <QObject>

class QComboBox;

namespace qs {

class StageScreen;

// The points box: read-only until clicked, read-only again when it loses
// the focus.
class PointsBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit PointsBox(QWidget *parent = nullptr);
    bool isEditing() const { return !isReadOnly(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

class QuestionBar : public QObject
{
    Q_OBJECT
public:
    explicit QuestionBar(StageScreen &screen);

    void build(const QList<BarItem> &items);
    QComboBox *contestantBox() const { return m_contestant; }
    PointsBox *pointsBox() const { return m_points; }
    QStringList captions() const;
    // "违例" starts disabled; the buzz-in logic enables it.
    void setEnabled(const QString &caption, bool enabled);
    bool isEnabled(const QString &caption) const;
    // Always shown (mode "PPT", category "8"), or only in the bottom band.
    void setAlwaysVisible(bool always);
    // Shows or hides the boxes with the bar.
    void sync();

protected:
    // A press on the contestant box's text opens its list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StageScreen &m_screen;
    QComboBox *m_contestant = nullptr;
    PointsBox *m_points = nullptr;
    bool m_always = false;
};

} // namespace qs
