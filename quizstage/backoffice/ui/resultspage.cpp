/*
 * Shows the contest results in a read-only table and exports them to an Excel workbook. The table
 * is rebuilt from the database whenever the mode, the round or the decimal places change. reload
 * reads the stored decimals and aggregation, then setMode refills the round selector for the
 * current mode and calls rebuild. rebuild asks resultsTable for a SheetTable, keeps it in m_shown
 * and draws it. m_loading is raised while the code fills widgets itself, so the round and decimals
 * handlers ignore changes they did not come from the user. exportTable writes m_shown as one
 * sheet, while exportAll builds every page afresh from the database; both then hand the path to
 * openExported.
 */
#include "resultspage.h"

#include "pagewidgets.h"

#include "core/dialogs.h"
#include "core/sheets/sheetfiles.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qs {

ResultsPage::ResultsPage(QSqlDatabase db, Dialogs &dialogs, SheetFiles &files, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_modes(new QButtonGroup(this))
    , m_aggregation(new QButtonGroup(this))
    , m_roundLabel(new QLabel(this))
    , m_rounds(new QComboBox(this))
    , m_decimals(new QLineEdit(this))
    , m_table(new QTableWidget(this))
{
    // The default opener passes the path to the desktop as a local-file URL; callers may replace
    // openExported after construction.
    openExported = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    auto *modeBox = new QGroupBox(QStringLiteral("统计分数方式"), this);
    auto *modeLine = new QHBoxLayout(modeBox);
    // Each radio's group id is its caption index, so the idClicked handler can cast the id
    // straight to ResultsMode, and exportTable uses the same index to pick the sheet caption.
    const QStringList captions = resultsModeCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), modeBox);
        m_modes->addButton(radio, i);
        modeLine->addWidget(radio);
    }
    m_modes->button(0)->setChecked(true);
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { setMode(ResultsMode(id)); });

    auto *settingsLine = new QHBoxLayout;
    settingsLine->addWidget(m_roundLabel);
    settingsLine->addWidget(m_rounds);
    settingsLine->addSpacing(24);
    settingsLine->addWidget(new QLabel(QStringLiteral("分数小数位数"), this));
    m_decimals->setFixedWidth(40);
    // At most one character fits in the decimals field, so a single digit is the largest value the
    // table can be asked for.
    m_decimals->setMaxLength(1);
    makeDigitField(m_decimals, dialogs);
    settingsLine->addWidget(m_decimals);
    // Ids 0 and 1 are the aggregation values that reload checks by id and that setAggregation
    // writes back.
    for (const auto &[id, caption] : {std::pair {0, QStringLiteral("各项之和")}, std::pair {1, QStringLiteral("平均分")}}) {
        auto *radio = new QRadioButton(caption, this);
        m_aggregation->addButton(radio, id);
        settingsLine->addWidget(radio);
    }
    settingsLine->addStretch();
    // Clearing and refilling the box in setMode also emits currentTextChanged; m_loading drops
    // those, and setMode rebuilds once afterwards.
    connect(m_rounds, &QComboBox::currentTextChanged, this, [this](const QString &round) {
        if (!m_loading)
            selectRound(round);
    });
    // textEdited fires only on user edits, not on the setText in reload, so loading the stored
    // value never writes it back.
    connect(m_decimals, &QLineEdit::textEdited, this, &ResultsPage::setDecimalsText);
    connect(m_aggregation, &QButtonGroup::idClicked, this, &ResultsPage::setAggregation);

    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setVisible(false);
    m_table->verticalHeader()->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::pair<QString, void (ResultsPage::*)()> actions[] = {
        {QStringLiteral("导出到EXCEL"), &ResultsPage::exportTable},
        {QStringLiteral("全部导出"), &ResultsPage::exportAll},
    };
    for (const auto &[caption, action] : actions) {
        auto *button = new QPushButton(caption, this);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    // Saving only confirms: decimals and aggregation are already written as they change.
    connect(save, &QPushButton::clicked, this, [this] { m_dialogs.information(QStringLiteral("数据设置成功！")); });
    buttons->addWidget(save);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addLayout(settingsLine);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
}

void ResultsPage::reload()
{
    // If reading fails, the fields keep their previous values, but the table is still rebuilt
    // below for the current mode.
    m_loading = true;
    QString error;
    const std::optional<ResultsSettings> settings = readResultsSettings(m_db, &error);
    if (settings) {
        m_decimals->setText(QString::number(settings->decimals));
        m_aggregation->button(settings->aggregation)->setChecked(true);
    } else {
        m_dialogs.warning(error);
    }
    m_loading = false;
    setMode(m_mode);
}

void ResultsPage::setMode(ResultsMode mode)
{
    m_mode = mode;
    // Checking the radio here keeps the group in step when setMode is called from code, such as
    // from reload, rather than by a click.
    m_modes->button(int(mode))->setChecked(true);
    m_loading = true;
    m_rounds->clear();
    // After the refill the first round, if any, becomes current, and that is the round rebuild
    // shows.
    m_rounds->addItems(resultsRounds(m_db, mode));
    m_loading = false;
    const QString label = resultsRoundLabel(mode);
    m_roundLabel->setText(label);
    // An empty label hides both the label and the selector for modes without rounds; rebuild still
    // receives whatever the box's current text is, which is empty when no rounds were added.
    m_roundLabel->setVisible(!label.isEmpty());
    m_rounds->setVisible(!label.isEmpty());
    rebuild();
}

void ResultsPage::selectRound(const QString &round)
{
    m_rounds->setCurrentText(round);
    rebuild();
}

void ResultsPage::rebuild()
{
    QString error;
    // toInt gives 0 for empty or non-numeric text, so an empty field builds the table with no
    // decimal places.
    const int decimals = m_decimals->text().toInt();
    m_shown = resultsTable(m_db, m_mode, m_rounds->currentText(), decimals, &error);
    // The warning does not stop the redraw: the table shows whatever resultsTable returned along
    // with the error.
    if (!error.isEmpty())
        m_dialogs.warning(error);
    m_table->clear();
    m_table->setRowCount(m_shown.rowCount());
    m_table->setColumnCount(m_shown.columnCount());
    const QFontMetrics metrics(m_table->font());
    for (int c = 0; c < m_shown.columnCount(); ++c) {
        int longest = 0;
        for (int r = 0; r < m_shown.rowCount(); ++r) {
            const QString text = m_shown.text(r, c);
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            // Row 0 is the heading row and is drawn bold.
            if (r == 0)
                item->setFont([&] {
                    QFont f = m_table->font();
                    f.setBold(true);
                    return f;
                }());
            m_table->setItem(r, c, item);
            // Length is counted in UTF-16 units. For example, a longest cell of 5 units gives
            // 8*5+3 = 43 pixels, unless the heading's measured width plus 12 is larger.
            longest = std::max(longest, int(text.size()));
        }
        // 8 pixels per character of the longest cell, plus 3; CJK
        // characters are wider, so never less than the text needs.
        m_table->setColumnWidth(c, std::max(8 * longest + 3, metrics.horizontalAdvance(m_shown.text(0, c)) + 12));
    }
}

void ResultsPage::setDecimalsText(const QString &text)
{
    // Empty text is ignored, so clearing the field neither writes nor rebuilds.
    if (m_loading || text.isEmpty())
        return;
    QString error;
    // The failure is not passed to m_dialogs here; the table keeps the previous decimals.
    if (!writeResultsDecimals(m_db, text, &error))
        return; // refused text is not written; the field shows the message
    rebuild();
}

void ResultsPage::setAggregation(int aggregation)
{
    // The aggregation is only stored; the table is not rebuilt for it.
    QString error;
    if (!writeResultsAggregation(m_db, aggregation, &error))
        m_dialogs.warning(error);
}

QString ResultsPage::chooseFile()
{
    // An empty path means the user cancelled, and both exports stop on it.
    return m_dialogs.saveFile(QStringLiteral("导出到EXCEL"), QStringLiteral("Excel 工作簿 (*.xlsx)"));
}

void ResultsPage::opened(const QString &path)
{
    if (openExported)
        openExported(path);
}

void ResultsPage::exportTable()
{
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    // Only the table as last drawn is written, named after the current mode's caption.
    const SheetWriteResult written = m_files.write(path, resultsSheet(m_shown, resultsModeCaptions().at(int(m_mode))));
    if (!written.ok()) {
        m_dialogs.warning(written.error);
        return;
    }
    opened(path);
}

void ResultsPage::exportAll()
{
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    QString error;
    // The decimals are read from the field again here, and every page is built from the database
    // rather than from m_shown.
    const QList<SheetPage> pages = allResultsPages(m_db, m_decimals->text().toInt(), &error);
    // A build error is turned into a failed write result, so one warning path covers both
    // failures.
    const SheetWriteResult written = error.isEmpty() ? m_files.write(path, pages) : SheetWriteResult {error};
    if (!written.ok()) {
        m_dialogs.warning(written.error);
        return;
    }
    opened(path);
}

} // namespace qs
