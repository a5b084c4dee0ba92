/*
 * Builds the three people tabs and their add and modify dialog on top of PeopleStore, which does
 * the database work and reports failures through message and error strings. The page keeps no copy
 * of the records besides its table, which reload refills from the store. After a change the
 * selected row and the number in its column 0 are how the next action finds its record. The dialog
 * runs through the replaceable runDialog hook. Successful contestant changes are pushed to the
 * score displays when a display object has been set. Photos are read here only to preview them in
 * the modify dialog, straight from the database.
 */
#include "peoplepage.h"

#include "pagewidgets.h"

#include "core/dialogs.h"
#include "core/sheets/sheetfiles.h"
#include "scoring/displays/contestantscoredisplays.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qs {

namespace {

// Contestants and judges get their own heading; Audience breaks out of the switch to the final
// return, which also covers any value outside the enum.
QString headingOf(PeopleKind kind)
{
    switch (kind) {
    case PeopleKind::Contestants:
        return QStringLiteral("参赛选手管理");
    case PeopleKind::Judges:
        return QStringLiteral("评委设置");
    case PeopleKind::Audience:
        break;
    }
    return QStringLiteral("观众设置");
}

// The column order must match the order in which reload builds each row, because reload writes
// cell c from position c of the row's string list.
QStringList columnsOf(PeopleKind kind)
{
    switch (kind) {
    case PeopleKind::Contestants:
        return {QStringLiteral("编号"), QStringLiteral("选手名字"), QStringLiteral("基础分")};
    case PeopleKind::Judges:
        return {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("评委介绍"), QStringLiteral("遥控器ID"),
                QStringLiteral("计分系数")};
    case PeopleKind::Audience:
        break;
    }
    return {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("内容编码"), QStringLiteral("硬件ID")};
}

} // namespace

// Every kind lays out its own subset of the same four line edits. m_intro and the photo box are
// created only for contestants and judges, so both stay null for Audience and must not be touched
// for that kind.
PersonDialog::PersonDialog(PeopleKind kind, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_dialogs(dialogs)
    , m_number(new QLineEdit(this))
    , m_name(new QLineEdit(this))
    , m_third(new QLineEdit(this))
    , m_device(new QLineEdit(this))
{
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), m_number);
    switch (kind) {
    case PeopleKind::Contestants:
        setObjectName(QStringLiteral("TF_groupAdd"));
        setWindowTitle(QStringLiteral("选手信息添加修改"));
        form->addRow(QStringLiteral("名称"), m_name);
        form->addRow(QStringLiteral("基础分"), m_third);
        form->addRow(QStringLiteral("硬件ID"), m_device);
        // Default base score for a new contestant; modify overwrites it from the stored record.
        m_third->setText(QStringLiteral("100"));
        makeDigitField(m_number, dialogs);
        makeDigitField(m_third, dialogs);
        makeDigitField(m_device, dialogs);
        m_intro = new QPlainTextEdit(this);
        form->addRow(QStringLiteral("选手简介"), m_intro);
        break;
    case PeopleKind::Judges:
        setObjectName(QStringLiteral("TF_PWAdd"));
        setWindowTitle(QStringLiteral("评委信息添加或修改"));
        // Judge and audience numbers are not typed: add fills them from the store's proposal and
        // modify from the selected row.
        m_number->setEnabled(false);
        form->addRow(QStringLiteral("姓名"), m_name);
        form->addRow(QStringLiteral("ID号绑定"), m_device);
        form->addRow(QStringLiteral("计分系数"), m_third);
        // Default scoring factor for a new judge; modify replaces it with the table's value.
        m_third->setText(QStringLiteral("1"));
        makeDigitField(m_device, dialogs);
        m_intro = new QPlainTextEdit(this);
        form->addRow(QStringLiteral("介绍"), m_intro);
        break;
    case PeopleKind::Audience:
        setObjectName(QStringLiteral("TF_GzAdd"));
        setWindowTitle(QStringLiteral("观众添加或修改"));
        m_number->setEnabled(false);
        form->addRow(QStringLiteral("姓名"), m_name);
        form->addRow(QStringLiteral("内容编码"), m_third);
        form->addRow(QStringLiteral("硬件ID"), m_device);
        makeDigitField(m_third, dialogs);
        makeDigitField(m_device, dialogs);
        break;
    }

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(buttons);
    layout->addLayout(left, 1);
    // The photo column is built only for kinds that store a picture; Audience has none.
    if (kind != PeopleKind::Audience) {
        auto *right = new QVBoxLayout;
        m_photoBox = new QLabel(this);
        m_photoBox->setFixedSize(120, 150);
        m_photoBox->setFrameShape(QFrame::Box);
        m_photoBox->setAlignment(Qt::AlignCenter);
        auto *browse = new QPushButton(QStringLiteral("浏览..."), this);
        connect(browse, &QPushButton::clicked, this, &PersonDialog::choosePhoto);
        right->addWidget(m_photoBox);
        right->addWidget(browse);
        right->addWidget(new QLabel(peoplemessages::kPhotoNote, this));
        right->addStretch();
        layout->addLayout(right);
    }
}

void PersonDialog::choosePhoto()
{
    // An empty path means the dialog was cancelled, so the earlier choice and its preview are
    // kept.
    const QString path = m_dialogs.openFile(QStringLiteral("浏览..."), QStringLiteral("图片 (*.jpg *.jpeg *.bmp)"));
    if (path.isEmpty())
        return;
    // Only the path is remembered. The preview is scaled to fit the fixed 120 by 150 box while
    // keeping its aspect ratio.
    m_photo = path;
    if (m_photoBox)
        m_photoBox->setPixmap(QPixmap(path).scaled(m_photoBox->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PersonDialog::showPhoto(const QByteArray &data)
{
    QPixmap pixmap;
    // Empty or undecodable data leaves the box as it was, so a person without a stored photo shows
    // an empty frame.
    if (m_photoBox && !data.isEmpty() && pixmap.loadFromData(data))
        m_photoBox->setPixmap(pixmap.scaled(m_photoBox->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

PeoplePage::PeoplePage(PeopleKind kind, QSqlDatabase db, Dialogs &dialogs, SheetFiles &files, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_store(db)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_list(new QTableWidget(this))
{
    // The default hook runs the dialog modally; tests replace it to fill and accept the dialog
    // without showing it.
    runDialog = [](PersonDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(headingOf(kind), this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    layout->addWidget(heading);
    const QStringList columns = columnsOf(kind);
    m_list->setColumnCount(int(columns.size()));
    m_list->setHorizontalHeaderLabels(columns);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    layout->addWidget(m_list, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &caption, void (PeoplePage::*slot)()) {
        auto *b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("添加"), &PeoplePage::add);
    button(QStringLiteral("删除"), &PeoplePage::remove);
    button(QStringLiteral("修改"), &PeoplePage::modify);
    if (kind == PeopleKind::Contestants)
        button(QStringLiteral("成绩复位"), &PeoplePage::resetScores);
    if (kind == PeopleKind::Audience) {
        button(QStringLiteral("导入EXCEL文件"), &PeoplePage::importSheet);
        button(QStringLiteral("清空数据"), &PeoplePage::clearAudience);
        button(QStringLiteral("数据复位"), &PeoplePage::resetVotes);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // Fills the table once at construction, so the page is populated before it is first shown.
    reload();
}

// Each store call reports through error, and a failure is shown once, after the loop. The list is
// still rebuilt from whatever rows came back.
void PeoplePage::reload()
{
    QList<QStringList> rows;
    QString error;
    if (m_kind == PeopleKind::Contestants)
        for (const ContestantRecord &r : m_store.contestants(&error))
            rows << QStringList {r.number, r.name, r.base};
    else if (m_kind == PeopleKind::Judges)
        for (const JudgeRecord &r : m_store.judges(&error))
            rows << QStringList {r.number, r.name, r.intro, r.keypad, r.factor};
    else
        for (const AudienceRecord &r : m_store.audience(&error))
            rows << QStringList {r.number, r.name, r.code, r.keypad};
    if (!error.isEmpty())
        m_dialogs.warning(error);
    // Resizing to the new row count drops stale rows; setItem replaces the items in the rows that
    // remain.
    m_list->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            m_list->setItem(i, c, new QTableWidgetItem(rows[i][c]));
}

void PeoplePage::setCurrentRow(int row) { m_list->selectRow(row); }

QString PeoplePage::currentNumber() const
{
    const int row = m_list->currentRow();
    // Column 0 holds the number. An empty string means no row is selected, and callers treat that
    // as nothing to act on.
    return row >= 0 && m_list->item(row, 0) ? m_list->item(row, 0)->text() : QString();
}

// message is the store's user-facing text and error the detail. When both are present they become
// two lines, so message "A" and error "B" show "A\nB". When both are empty nothing is shown.
void PeoplePage::tell(const QString &message, const QString &error)
{
    if (!message.isEmpty())
        m_dialogs.warning(error.isEmpty() ? message : message + QLatin1Char('\n') + error);
    else if (!error.isEmpty())
        m_dialogs.warning(error);
}

bool PeoplePage::confirmWipe()
{
    // Only Ok confirms; Cancel or closing the box counts as no.
    return m_dialogs.question(peoplemessages::kConfirmDelete, QString(), Dialogs::Buttons::OkCancel) == Dialogs::Button::Ok;
}

void PeoplePage::sendScores()
{
    // Only the contestants tab has scores to send, and only when a display object has been set.
    if (m_kind == PeopleKind::Contestants && m_displays)
        m_displays->sendEveryScore();
}

void PeoplePage::add()
{
    PersonDialog dialog(m_kind, m_dialogs, this);
    // Judge and audience numbers are proposed by the store; a contestant's number is typed into
    // the dialog.
    if (m_kind == PeopleKind::Judges)
        dialog.number()->setText(m_store.proposedJudgeNumber());
    if (m_kind == PeopleKind::Audience)
        dialog.number()->setText(m_store.proposedAudienceNumber());
    if (!runDialog(dialog))
        return;
    QString message, error;
    bool done = false;
    // The record fields are positional. Judges take the device before the factor held in third,
    // while contestants and audience take third first.
    if (m_kind == PeopleKind::Contestants)
        done = m_store.addContestant({dialog.number()->text(), dialog.name()->text(), dialog.third()->text(),
                                      dialog.device()->text(), dialog.intro()->toPlainText(), dialog.chosenPhoto()},
                                     &message, &error);
    else if (m_kind == PeopleKind::Judges)
        done = m_store.addJudge({dialog.number()->text(), dialog.name()->text(), dialog.device()->text(), dialog.third()->text(),
                                 dialog.intro()->toPlainText(), dialog.chosenPhoto()},
                                &message, &error);
    else
        done = m_store.addAudience(
            {dialog.number()->text(), dialog.name()->text(), dialog.third()->text(), dialog.device()->text()}, &message, &error);
    // On failure the table is neither reloaded nor reselected, and no scores are sent.
    if (!done) {
        tell(message, error);
        return;
    }
    reload();
    // Selects the last row of the reloaded list; which record that is depends on the order the
    // store returns.
    m_list->selectRow(m_list->rowCount() - 1);
    sendScores();
}

void PeoplePage::modify()
{
    const QString number = currentNumber();
    if (number.isEmpty()) {
        m_dialogs.warning(peoplemessages::kNoRecord);
        return;
    }
    PersonDialog dialog(m_kind, m_dialogs, this);
    // The number is locked because it is the record's key. Modify saves under the original number,
    // not under the field's text.
    dialog.number()->setText(number);
    dialog.number()->setEnabled(false);
    const int row = m_list->currentRow();
    // The name is read from column 1, which holds the name for all three kinds.
    dialog.name()->setText(m_list->item(row, 1)->text());
    QByteArray photo;
    if (m_kind == PeopleKind::Contestants) {
        // The device ID and intro of a contestant are not in the table, so they are read from the
        // store. There is no break, so if numbers repeat the last match fills the dialog.
        for (const ContestantRecord &r : m_store.contestants())
            if (r.number == number) {
                dialog.third()->setText(r.base);
                dialog.device()->setText(r.deviceId);
                dialog.intro()->setPlainText(r.intro);
            }
        // The number is bound as an integer; if no row comes back, photo stays empty and showPhoto
        // leaves the box blank.
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT Pic FROM groupname WHERE groupno = ?"));
        q.addBindValue(number.toLongLong());
        if (q.exec() && q.next())
            photo = q.value(0).toByteArray();
    } else if (m_kind == PeopleKind::Judges) {
        // Judges are filled from the table's columns 2 to 4, in the order columnsOf lists them:
        // intro, keypad, factor.
        dialog.intro()->setPlainText(m_list->item(row, 2)->text());
        dialog.device()->setText(m_list->item(row, 3)->text());
        dialog.third()->setText(m_list->item(row, 4)->text());
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT Pic FROM PingWei WHERE BH = ?"));
        q.addBindValue(number.toLongLong());
        if (q.exec() && q.next())
            photo = q.value(0).toByteArray();
    } else {
        dialog.third()->setText(m_list->item(row, 2)->text());
        dialog.device()->setText(m_list->item(row, 3)->text());
    }
    dialog.showPhoto(photo);
    if (!runDialog(dialog))
        return;
    QString message, error;
    bool done = false;
    if (m_kind == PeopleKind::Contestants)
        done = m_store.modifyContestant({number, dialog.name()->text(), dialog.third()->text(), dialog.device()->text(),
                                         dialog.intro()->toPlainText(), dialog.chosenPhoto()},
                                        &message, &error);
    else if (m_kind == PeopleKind::Judges)
        done = m_store.modifyJudge({number, dialog.name()->text(), dialog.device()->text(), dialog.third()->text(),
                                    dialog.intro()->toPlainText(), dialog.chosenPhoto()},
                                   &message, &error);
    else
        done = m_store.modifyAudience({number, dialog.name()->text(), dialog.third()->text(), dialog.device()->text()}, &message,
                                      &error);
    // Unlike add, the table reloads and reselects the row even after a failure, so it shows what
    // the store actually holds.
    if (!done)
        tell(message, error);
    reload();
    m_list->selectRow(row);
    if (done)
        sendScores();
}

void PeoplePage::remove()
{
    const QString number = currentNumber();
    // Refuses an empty table and also a table with no selected row.
    if (m_list->rowCount() == 0 || number.isEmpty()) {
        m_dialogs.warning(peoplemessages::kNoRecord);
        return;
    }
    if (!confirmWipe())
        return;
    QString error;
    // Removal reports only an error string; there is no separate user message as there is for add
    // and modify.
    const bool done = m_kind == PeopleKind::Contestants ? m_store.removeContestant(number, &error)
        : m_kind == PeopleKind::Judges                  ? m_store.removeJudge(number, &error)
                                                        : m_store.removeAudience(number, &error);
    if (!done)
        tell(QString(), error);
    reload();
}

void PeoplePage::resetScores()
{
    if (!confirmWipe())
        return;
    QString message, error;
    const bool done = m_store.resetScores(&message, &error);
    if (!done)
        tell(message, error);
    reload();
    // After a reset the first row is selected.
    m_list->selectRow(0);
    if (done)
        sendScores();
}

void PeoplePage::importSheet()
{
    const QString path = m_dialogs.openFile(QStringLiteral("导入EXCEL文件"), QStringLiteral("Excel (*.xlsx *.xls)"));
    if (path.isEmpty())
        return;
    const SheetReadResult read = m_files.read(path);
    // A file that cannot be read stops here, before the store is touched.
    if (!read.ok()) {
        m_dialogs.warning(read.error);
        return;
    }
    QString error;
    // On failure the import's own message is shown; the list reloads either way.
    const AudienceImport result = m_store.importAudience(read.table, &error);
    if (!result.ok())
        m_dialogs.warning(result.message);
    reload();
}

void PeoplePage::clearAudience()
{
    if (!confirmWipe())
        return;
    QString message, error;
    // Clearing and resetting both need confirmation first, and both reload whether or not they
    // succeed.
    if (!m_store.clearAudience(&message, &error))
        tell(message, error);
    reload();
}

void PeoplePage::resetVotes()
{
    if (!confirmWipe())
        return;
    QString message, error;
    // Same flow as clearAudience, but using the store's vote reset.
    if (!m_store.resetVotes(&message, &error))
        tell(message, error);
    reload();
}

} // namespace qs
