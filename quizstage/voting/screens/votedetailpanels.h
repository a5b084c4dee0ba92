#pragma once
// The detail views of the voting round: the option panel ("选项", "数量",
// "观众明细" with a scrolling memo of names per option) and the voter grid
// ("编号", "姓名", "结果"), each with the pop-up menu "导出到Excel".
#include "voting/logic/votedetail.h"

#include "core/ui/stagestyle.h"

#include <QList>

class QPlainTextEdit;
class QTableWidget;

namespace qs {

class StageLabel;

class OptionDetailPanel : public StagePanel
{
    Q_OBJECT
public:
    explicit OptionDetailPanel(QWidget *parent = nullptr);
    // Rebuilds the rows (the header stays).
    void showDetail(const QList<OptionDetail> &details);
    const QList<OptionDetail> &details() const { return m_details; }
    QList<StageLabel *> rowLabels() const { return m_rowLabels; }
    QList<QPlainTextEdit *> memos() const { return m_memos; }

signals:
    void exportRequested();

private:
    QList<OptionDetail> m_details;
    QList<StageLabel *> m_rowLabels;
    QList<QPlainTextEdit *> m_memos;
};

class VoterDetailPanel : public StagePanel
{
    Q_OBJECT
public:
    explicit VoterDetailPanel(QWidget *parent = nullptr);
    void showDetail(const QList<VoterRow> &rows);
    const QList<VoterRow> &rows() const { return m_rows; }
    QTableWidget *grid() const { return m_grid; }

signals:
    void exportRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableWidget *m_grid = nullptr;
    QList<VoterRow> m_rows;
};

} // namespace qs
