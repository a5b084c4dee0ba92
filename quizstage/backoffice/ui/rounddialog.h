#pragma once
// TF_TXSZ ("环节设置"): the fields of one round, with the masked time, the
// digit fields, the category legend and the "计分比例" filter that takes
// only digits and a point ("请输入正确的格式").
#include "backoffice/rounds.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qs {

class Dialogs;

class TF_TXSZ : public QDialog
{
    Q_OBJECT
public:
    explicit TF_TXSZ(Dialogs &dialogs, QWidget *parent = nullptr);

    // Fills the fields from a round ("编号" then disabled).
    void prepareModify(const RoundRecord &round);
    RoundRecord record() const;

    QLineEdit *number() const { return m_number; }
    QLineEdit *name() const { return m_name; }
    QLineEdit *time() const { return m_time; }
    QLineEdit *points() const { return m_points; }
    QComboBox *category() const { return m_category; }
    QComboBox *hide() const { return m_hide; }
    QLineEdit *ppt() const { return m_ppt; }
    QLineEdit *ratio() const { return m_ratio; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Dialogs &m_dialogs;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QLineEdit *m_time;
    QLineEdit *m_points;
    QComboBox *m_category;
    QComboBox *m_hide;
    QLineEdit *m_ppt;
    QLineEdit *m_ratio;
};

} // namespace qs
