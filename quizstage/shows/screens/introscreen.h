#pragma once
// TF_XSJE ("选手介绍"): the contestants one at a time, a row of number
// buttons, the chosen one's photo and introduction over the function
// module's background. The same screen introduces the judges (PingWei).
// Presenter remotes step with Page Down / Right and Page Up / Left.
#include "core/ui/cellgrid.h"
#include "core/ui/stagescreen.h"
#include "shows/logic/people.h"

namespace qs {

class StagePanel;

class TF_XSJE : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_XSJE(StageContext &context, PeopleTable table = PeopleTable::Contestants, QWidget *parent = nullptr);

    // Opens the screen for the function module `key`.
    int inp(const QString &key);
    void prepare(const QString &key);

    // Shows the person with this number (a number button's click); false
    // when nobody has it.
    bool showNumber(int number);
    bool next();
    bool previous();

    QString titleText() const;
    QStringList shownNumbers() const; // the visible buttons' captions
    int currentNumber() const;
    QString introductionText() const;
    bool photoShown() const; // the first photo cell holds a picture

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void showPerson(int index);

    PeopleTable m_table;
    QList<IntroPerson> m_people;
    IntroCursor m_cursor {0};
    TShuXing m_photoStyle;
    CellGrids m_titles;
    CellGrids m_photos;
    CellGrids m_intros;
    CellGrids m_numbers;
    QList<int> m_cellPerson;
    StagePanel *m_selection = nullptr;
    QFont m_introFont;
};

} // namespace qs
