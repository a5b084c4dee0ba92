/*
 * TF_TXSZ is a dialog that edits one round. The constructor sets the defaults: points 10, time
 * 01:00 and ratio 1. prepareModify fills the fields from an existing RoundRecord and locks the
 * number, and record reads every field back into a RoundRecord. The event filter on the ratio
 * field swallows any key press that carries a printable character roundRatioCharAllowed rejects,
 * and shows a warning instead.
 */
#include "rounddialog.h"

#include "pagewidgets.h"

#include "core/dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qs {

TF_TXSZ::TF_TXSZ(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
    , m_number(new QLineEdit(this))
    , m_name(new QLineEdit(this))
    , m_time(new QLineEdit(this))
    , m_points(new QLineEdit(QStringLiteral("10"), this))
    , m_category(new QComboBox(this))
    , m_hide(new QComboBox(this))
    , m_ppt(new QLineEdit(this))
    , m_ratio(new QLineEdit(QStringLiteral("1"), this))
{
    setObjectName(QStringLiteral("TF_TXSZ"));
    setWindowTitle(QStringLiteral("环节设置"));
    makeDigitField(m_number, dialogs);
    makeDigitField(m_points, dialogs);
    m_time->setInputMask(QStringLiteral("99:99"));
    m_time->setText(QStringLiteral("01:00"));
    // The items are 0 to 8 in order, so an item's index equals its category number; prepareModify
    // and record rely on that.
    for (int c = 0; c <= 8; ++c)
        m_category->addItem(QString::number(c));
    // prepareModify maps any stored value other than "不消失" to "消失", so one of these two entries is
    // always selected.
    m_hide->addItems({QStringLiteral("消失"), QStringLiteral("不消失")});
    // Installing the filter sends the ratio field's key presses through eventFilter before the
    // line edit handles them.
    m_ratio->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), m_number);
    form->addRow(QStringLiteral("环节"), m_name);
    form->addRow(QStringLiteral("时间"), m_time);
    form->addRow(QStringLiteral("分值"), m_points);
    form->addRow(QStringLiteral("类别"), m_category);
    form->addRow(QString(), new QLabel(roundmessages::kCategoryLegend1, this));
    form->addRow(QString(), new QLabel(roundmessages::kCategoryLegend2, this));
    form->addRow(QStringLiteral("组号"), m_hide);
    auto *pptRow = new QHBoxLayout;
    pptRow->addWidget(m_ppt, 1);
    pptRow->addWidget(new BrowseLabel(m_ppt, dialogs, QStringLiteral("PPT (*.ppt *.pptx *.pps *.ppsx *.pdf)"), this));
    form->addRow(QStringLiteral("PPT模式"), pptRow);
    form->addRow(QStringLiteral("计分比例"), m_ratio);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool TF_TXSZ::eventFilter(QObject *watched, QEvent *event)
{
    // Only printable characters are checked, so Backspace, Delete and the arrow keys still reach
    // the field. Returning true drops the whole key press, so nothing of it is inserted.
    if (watched == m_ratio && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        for (QChar c : text)
            if (c.isPrint() && !roundRatioCharAllowed(c)) {
                m_dialogs.warning(roundmessages::kRatioFormat);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_TXSZ::prepareModify(const RoundRecord &round)
{
    m_number->setText(round.number);
    // Disabling the number keeps the round's number unchanged while modifying; record still
    // returns it.
    m_number->setEnabled(false);
    m_name->setText(round.name);
    m_time->setText(round.time);
    m_points->setText(round.points);
    // The stored category is clamped into the list's range: for example, 12 selects 8 and -1
    // selects 0.
    m_category->setCurrentIndex(qBound(0, round.category, 8));
    m_hide->setCurrentText(round.hide == QStringLiteral("不消失") ? round.hide : QStringLiteral("消失"));
    m_ppt->setText(round.ppt);
    m_ratio->setText(round.ratio);
}

RoundRecord TF_TXSZ::record() const
{
    RoundRecord r;
    r.number = m_number->text();
    r.name = m_name->text();
    r.time = m_time->text();
    r.points = m_points->text();
    // Because the index equals the category, this returns 0 to 8 directly.
    r.category = m_category->currentIndex();
    r.hide = m_hide->currentText();
    r.ppt = m_ppt->text();
    r.ratio = m_ratio->text();
    return r;
}

} // namespace qs
