#pragma once
// "成绩统计": the results of the contest in a read-only table (four modes),
// the two scoring settings stored at once, and the export to a workbook.
#include "backoffice/results.h"

#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace qs {

class Dialogs;
class SheetFiles;

class ResultsPage : public QWidget
{
    Q_OBJECT
public:
    ResultsPage(QSqlDatabase db, Dialogs &dialogs, SheetFiles &files, QWidget *parent = nullptr);

    // Opens an exported file with the desktop's application (tests replace it).
    std::function<void(const QString &path)> openExported;

    // The page switch: loads the settings and rebuilds the table.
    void reload();
    void setMode(ResultsMode mode);
    ResultsMode mode() const { return m_mode; }
    void selectRound(const QString &round);
    void rebuild();
    // "分数小数位数" and the aggregation options write admin row 1 at once.
    void setDecimalsText(const QString &text);
    void setAggregation(int aggregation);
    void exportTable();
    void exportAll();

    QTableWidget *table() const { return m_table; }
    QComboBox *roundBox() const { return m_rounds; }
    QLabel *roundLabel() const { return m_roundLabel; }
    QLineEdit *decimalsEdit() const { return m_decimals; }

private:
    QString chooseFile();
    void opened(const QString &path);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    SheetFiles &m_files;
    ResultsMode m_mode = ResultsMode::RoundScores;
    QButtonGroup *m_modes;
    QButtonGroup *m_aggregation;
    QLabel *m_roundLabel;
    QComboBox *m_rounds;
    QLineEdit *m_decimals;
    QTableWidget *m_table;
    SheetTable m_shown;
    bool m_loading = false;
};

} // namespace qs
