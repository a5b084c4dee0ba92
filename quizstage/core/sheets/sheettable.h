#pragma once
// A sheet of a spreadsheet as rows × columns of cells: what the importers
// read and the exporters write.
#include <QList>
#include <QString>
#include <QStringList>

namespace qs {

// One cell: empty, text, or a number with the text the spreadsheet shows
// for it (its number format applied: "12", "3.50", "85%", "2024/3/1").
class SheetCell
{
public:
    enum class Kind { Empty, Text, Number };

    SheetCell() = default;
    static SheetCell fromText(const QString &text);
    // shown empty: the number in the general format ("12", "0.5").
    static SheetCell fromNumber(double value, const QString &shown = {});

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNumber() const { return m_kind == Kind::Number; }
    // The text, or the number as shown; "" when empty.
    const QString &text() const { return m_text; }
    // The number; 0 for other kinds.
    double number() const { return m_number; }

    bool operator==(const SheetCell &other) const = default;

private:
    Kind m_kind = Kind::Empty;
    QString m_text;
    double m_number = 0;
};

class SheetTable
{
public:
    SheetTable() = default;
    explicit SheetTable(const QString &name)
        : m_name(name)
    {
    }

    // The sheet's name (the tab), "" when unknown.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Rows up to the last one that holds a cell; columns up to the last
    // column of any row.
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const;
    bool isEmpty() const { return m_rows.isEmpty(); }

    // An empty cell outside the table.
    const SheetCell &cell(int row, int column) const;
    QString text(int row, int column) const { return cell(row, column).text(); }
    // The texts of one row, as wide as the table.
    QStringList rowTexts(int row) const;

    // Grows the table as needed; setting an empty cell only fills the gap.
    void setCell(int row, int column, const SheetCell &cell);
    void setText(int row, int column, const QString &text) { setCell(row, column, SheetCell::fromText(text)); }
    void setNumber(int row, int column, double value) { setCell(row, column, SheetCell::fromNumber(value)); }
    // Appends a row of texts (a header row, an exported row).
    void appendTexts(const QStringList &texts);
    void appendRow(const QList<SheetCell> &cells);

    // The header row (row 0) as trimmed texts.
    QStringList headers() const;
    // The column whose header (trimmed) equals `header`; -1 when none.
    int columnOf(const QString &header) const;

    // Number of cells held, gaps within rows included (a measure of size).
    qsizetype storedCells() const { return m_stored; }

    bool operator==(const SheetTable &other) const;

private:
    QString m_name;
    QList<QList<SheetCell>> m_rows;
    qsizetype m_stored = 0;
};

} // namespace qs
