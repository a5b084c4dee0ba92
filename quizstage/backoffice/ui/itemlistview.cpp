/*
 * A table of one round's scoring or voting items, read through the store, where add, modify,
 * delete and clear each act and then reload. load sets the round and kind. reload rebuilds the
 * columns and rows from m_list, which the other methods index by the current row. Editing runs
 * TF_ST through the caller's runEditor, and the store is written only when that returns true.
 */
#include "itemlistview.h"

#include "itempanels.h"
#include "questioneditor.h"

#include "core/dialogs.h"

#include <QHeaderView>
#include <QTextDocument>

namespace qs {

namespace {

// The details column shows the document's text on one line.
QString detailsText(const QByteArray &document)
{
    const QString text = QString::fromUtf8(document);
    // Plain text is only squeezed onto one line. Rich text goes through QTextDocument to drop the
    // markup: "<p>a</p><p>b</p>" becomes "a\nb", then "a b".
    if (!Qt::mightBeRichText(text))
        return text.simplified();
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText().simplified();
}

} // namespace

ItemListView::ItemListView(QSqlDatabase db, const Settings &settings, Dialogs &dialogs,
                           const std::function<bool(TF_ST &)> &runEditor, QWidget *parent)
    : QTableWidget(parent)
    , m_db(std::move(db))
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_runEditor(runEditor)
{
    // One whole row is selected at a time, nothing is edited in place, and a double-click acts as
    // "修改".
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] { modifyItem(); });
}

void ItemListView::load(const QString &round, ItemKind kind)
{
    m_round = round;
    m_kind = kind;
    reload();
}

void ItemListView::reload()
{
    QString error;
    // An empty round gives an empty list without a query. A read error is shown, but the table is
    // still rebuilt.
    m_list = m_round.isEmpty() ? QList<RoundItem>() : store().items(m_round, &error);
    if (!error.isEmpty())
        m_dialogs.warning(error);
    const bool voting = m_kind == ItemKind::Voting;
    QStringList headers {QStringLiteral("编号"), QStringLiteral("被评分对象")};
    if (voting)
        headers << QStringLiteral("投票选项");
    headers << QStringLiteral("详细信息");
    // clear() drops both items and headers. Scoring has three columns; voting has four, with
    // "投票选项" third, and the last column stretches.
    clear();
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    setColumnWidth(0, 60);
    setColumnWidth(1, 100);
    if (voting)
        setColumnWidth(2, 100);
    setRowCount(int(m_list.size()));
    for (int row = 0; row < m_list.size(); ++row) {
        const RoundItem &item = m_list.at(row);
        QStringList texts {item.number, item.target};
        if (voting)
            texts << item.voteType();
        texts << detailsText(item.document);
        for (int c = 0; c < texts.size(); ++c)
            setItem(row, c, new QTableWidgetItem(texts.at(c)));
    }
    if (!m_list.isEmpty())
        selectRow(0);
}

bool ItemListView::runFilled(TF_ST &editor, const RoundItem &item)
{
    QStringList groups;
    // Voting items get an empty group list. The target box keeps a copy of the store, so its
    // choices stay current after this method returns.
    if (m_kind == ItemKind::Scoring) {
        // "被评分对象" offers the contestants, read again as it drops down.
        const RoundItemStore source = store();
        groups = source.groupNumbers();
        editor.scoringPanel()->targetBox()->source = [source] { return source.groupNumbers(); };
    }
    editor.prepareItem(m_kind, item, groups);
    return m_runEditor(editor);
}

void ItemListView::addItem()
{
    if (m_round.isEmpty())
        return;
    RoundItem item;
    item.round = m_round;
    // The number is proposed from the items already listed, and the target starts equal to it.
    item.number = RoundItemStore::proposedNumber(m_list);
    item.target = item.number;
    TF_ST editor(m_settings, m_dialogs, this);
    if (!runFilled(editor, item))
        return;
    RoundItem filled = editor.item();
    // The round is set again after editing, so the editor cannot move the item to another round.
    filled.round = m_round;
    QString message, error;
    if (!store().add(filled, &message, &error))
        m_dialogs.warning(message.isEmpty() ? error : message);
    reload();
}

void ItemListView::modifyItem()
{
    const int row = currentRow();
    // The row is checked against m_list, so a stale or absent selection does nothing.
    if (m_round.isEmpty() || row < 0 || row >= m_list.size())
        return;
    TF_ST editor(m_settings, m_dialogs, this);
    if (!runFilled(editor, m_list.at(row)))
        return;
    RoundItem filled = editor.item();
    filled.round = m_round;
    QString message, error;
    if (!store().modify(filled, &message, &error))
        m_dialogs.warning(message.isEmpty() ? error : message);
    reload();
    // Reselects the same row, or the last row if the list got shorter.
    selectRow(std::min(row, int(m_list.size()) - 1));
}

void ItemListView::deleteItem()
{
    if (m_list.isEmpty()) {
        m_dialogs.information(itemmessages::kNoRecord);
        return;
    }
    // With no selection (-1) and 3 items, the clamp picks row 0, so the first item is the one
    // offered for deletion.
    const int row = std::clamp(currentRow(), 0, int(m_list.size()) - 1);
    if (m_dialogs.question(itemmessages::kConfirmDelete, QString(), Dialogs::Buttons::OkCancel) != Dialogs::Button::Ok)
        return;
    QString error;
    if (!store().remove(m_list.at(row).rowid, &error))
        m_dialogs.warning(error);
    reload();
}

void ItemListView::clearItems()
{
    if (m_dialogs.question(itemmessages::kConfirmClear, QStringLiteral("提示"), Dialogs::Buttons::YesNo) != Dialogs::Button::Yes)
        return;
    QString error;
    // A negative return from clear is its failure signal.
    if (store().clear(m_round, &error) < 0)
        m_dialogs.warning(error);
    reload();
}

} // namespace qs
