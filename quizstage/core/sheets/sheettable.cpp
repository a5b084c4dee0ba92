/*
 * Keeps a sheet as ragged rows, each only as long as its last set cell. cell() pads reads with
 * empty cells and setCell grows rows, adding every new slot to m_stored.
 */
#include "sheettable.h"

#include "shownnumber.h"

namespace qs {

SheetCell SheetCell::fromText(const QString &text)
{
    SheetCell cell;
    // Empty text makes an Empty cell, so a cell set to "" and an unset cell compare equal.
    if (text.isEmpty())
        return cell;
    cell.m_kind = Kind::Text;
    cell.m_text = text;
    return cell;
}

SheetCell SheetCell::fromNumber(double value, const QString &shown)
{
    SheetCell cell;
    cell.m_kind = Kind::Number;
    cell.m_number = value;
    // An empty shown text takes shownNumber's general form, so 0.5 gives "0.5".
    cell.m_text = shown.isEmpty() ? shownNumber(value) : shown;
    return cell;
}

int SheetTable::columnCount() const
{
    // The widest row sets the count, since each row ends at its last cell.
    qsizetype columns = 0;
    for (const QList<SheetCell> &row : m_rows)
        columns = qMax(columns, row.size());
    return int(columns);
}

const SheetCell &SheetTable::cell(int row, int column) const
{
    // Out-of-range reads, negative indices included, return one shared Empty cell by reference.
    static const SheetCell empty;
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return empty;
    return m_rows[row][column];
}

QStringList SheetTable::rowTexts(int row) const
{
    const int columns = columnCount();
    QStringList texts;
    texts.reserve(columns);
    for (int column = 0; column < columns; ++column)
        texts.append(text(row, column));
    return texts;
}

void SheetTable::setCell(int row, int column, const SheetCell &cell)
{
    // Negative indices are ignored, and an empty cell beyond the last row adds nothing.
    if (row < 0 || column < 0 || (cell.isEmpty() && row >= m_rows.size()))
        return;
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QList<SheetCell> &cells = m_rows[row];
    if (column >= cells.size()) {
        if (cell.isEmpty())
            return; // nothing to hold: rows end at their last cell
        // Setting column 3 on a row of length 1 adds 3 slots to m_stored, gaps included;
        // overwriting a cell never changes it.
        m_stored += column + 1 - cells.size();
        cells.resize(column + 1);
    }
    cells[column] = cell;
}

void SheetTable::appendTexts(const QStringList &texts)
{
    const int row = rowCount();
    // The row is added up front, so the next row index holds even when every text is empty and
    // setCell skips them all.
    m_rows.append(QList<SheetCell>());
    for (int column = 0; column < texts.size(); ++column)
        setText(row, column, texts[column]);
}

void SheetTable::appendRow(const QList<SheetCell> &cells)
{
    const int row = rowCount();
    m_rows.append(QList<SheetCell>());
    for (int column = 0; column < cells.size(); ++column)
        setCell(row, column, cells[column]);
}

QStringList SheetTable::headers() const
{
    QStringList texts = rowTexts(0);
    for (QString &text : texts)
        text = text.trimmed();
    return texts;
}

int SheetTable::columnOf(const QString &header) const { return int(headers().indexOf(header.trimmed())); }

bool SheetTable::operator==(const SheetTable &other) const
{
    if (m_name != other.m_name || rowCount() != other.rowCount())
        return false;
    // cell() pads short rows with Empty cells, so columns run to the wider table; m_stored is not
    // compared.
    const int columns = qMax(columnCount(), other.columnCount());
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columns; ++column)
            if (!(cell(row, column) == other.cell(row, column)))
                return false;
    return true;
}

} // namespace qs
