#pragma once
// A link lamp of the question screen (Shape1, Shape2) with its caption: a
// round lamp that glows red while lit and shows as a dim grey ring when
// out, so both states can be read from the stage, on a small cream card.
#include <QWidget>

namespace qs {

class PortLamp : public QWidget
{
    Q_OBJECT
public:
    PortLamp(const QString &caption, QWidget *parent = nullptr);

    bool isLit() const { return m_lit; }
    void setLit(bool lit);
    QString caption() const { return m_caption; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    bool m_lit = false;
};

} // namespace qs
