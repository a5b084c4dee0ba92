#pragma once
// The item panels of TF_ST: the scoring-item panel ("添加综合评分选项":
// number, the scored contestant, the item's rich-text details) and the
// voting-item panel ("表决项添加或修改": number, the option list, how many
// options a ballot may tick, the rich-text voting title).
#include "backoffice/rounditems.h"

#include <QComboBox>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace qs {

class Dialogs;
class QuestionTextEditor;

// An editable selector that refills its list from `source` whenever it
// drops down, keeping the typed text.
class RefillingComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit RefillingComboBox(QWidget *parent = nullptr);
    std::function<QStringList()> source;
    void refill();
    void showPopup() override;
};

class ScoringItemPanel : public QWidget
{
    Q_OBJECT
public:
    ScoringItemPanel(Dialogs &dialogs, QWidget *parent = nullptr);

    // Fills the panel; "被评分对象" lists `groupNumbers` (and whatever
    // `source` gives when it drops down).
    void setItem(const RoundItem &item, const QStringList &groupNumbers);
    RoundItem item() const;

    QLineEdit *numberEdit() const { return m_number; }
    RefillingComboBox *targetBox() const { return m_target; }
    QuestionTextEditor *editor() const { return m_editor; }

private:
    QLineEdit *m_number;
    RefillingComboBox *m_target;
    QuestionTextEditor *m_editor;
    RoundItem m_base;
};

class VotingItemPanel : public QWidget
{
    Q_OBJECT
public:
    VotingItemPanel(Dialogs &dialogs, QWidget *parent = nullptr);

    void setItem(const RoundItem &item);
    // The item as the panel holds it; the number remembered as "被评分对象"
    // and the scoring mode stay as prepared.
    RoundItem item() const;

    // "添加..": appends the trimmed "选项内容" when not empty.
    void addOption();
    // "修改..": every selected option becomes that text (when not empty).
    void modifyOptions();
    // "删除..": removes every selected option.
    void deleteOptions();
    QStringList options() const;

    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *optionEdit() const { return m_option; }
    QListWidget *optionList() const { return m_options; }
    QRadioButton *singleButton() const { return m_single; }
    QRadioButton *multipleButton() const { return m_multiple; }
    QLineEdit *lowEdit() const { return m_low; }
    QLineEdit *highEdit() const { return m_high; }
    QuestionTextEditor *editor() const { return m_editor; }

private:
    QLineEdit *m_number;
    QLineEdit *m_option;
    QListWidget *m_options;
    QRadioButton *m_single;
    QRadioButton *m_multiple;
    QLineEdit *m_low;
    QLineEdit *m_high;
    QuestionTextEditor *m_editor;
    RoundItem m_base;
};

} // namespace qs
