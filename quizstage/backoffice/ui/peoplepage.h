#pragma once
// The "选手设置", "评委设置" and "观众设置" tabs: a list with "添加", "删除",
// "修改" and the tab's own buttons ("成绩复位"; "导入EXCEL文件", "清空数据",
// "数据复位"), and the small dialogs TF_groupAdd, TF_PWAdd and TF_GzAdd.
// Every wipe asks "确认删除吗？" first. After a contestant is added or
// modified and after "成绩复位", every score goes to the score displays.
#include "backoffice/people.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace qs {

class ContestantScoreDisplays;
class Dialogs;
class SheetFiles;

enum class PeopleKind { Contestants, Judges, Audience };

// The add and modify dialog of one kind of person.
class PersonDialog : public QDialog
{
    Q_OBJECT
public:
    PersonDialog(PeopleKind kind, Dialogs &dialogs, QWidget *parent = nullptr);

    QLineEdit *number() const { return m_number; }
    QLineEdit *name() const { return m_name; }
    // Contestants: 基础分; judges: 计分系数; audience: 内容编码.
    QLineEdit *third() const { return m_third; }
    // Contestants: 硬件ID; judges: ID号绑定; audience: 硬件ID.
    QLineEdit *device() const { return m_device; }
    QPlainTextEdit *intro() const { return m_intro; }
    // The photo chosen with "浏览..." in this opening; empty keeps the stored one.
    QString chosenPhoto() const { return m_photo; }
    void choosePhoto();
    void showPhoto(const QByteArray &data);

private:
    PeopleKind m_kind;
    Dialogs &m_dialogs;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QLineEdit *m_third;
    QLineEdit *m_device;
    QPlainTextEdit *m_intro = nullptr;
    QLabel *m_photoBox = nullptr;
    QString m_photo;
};

class PeoplePage : public QWidget
{
    Q_OBJECT
public:
    PeoplePage(PeopleKind kind, QSqlDatabase db, Dialogs &dialogs, SheetFiles &files, QWidget *parent = nullptr);

    // Shows the dialog modally; true on "确定". Tests fill it instead.
    std::function<bool(PersonDialog &)> runDialog;

    // Where the contestants' scores go after a change (none by default).
    void setScoreDisplays(ContestantScoreDisplays *displays) { m_displays = displays; }

    void reload();
    void add();
    void modify();
    void remove();
    void resetScores();   // "成绩复位"
    void importSheet();   // "导入EXCEL文件"
    void clearAudience(); // "清空数据"
    void resetVotes();    // "数据复位"

    QTableWidget *list() const { return m_list; }
    void setCurrentRow(int row);

private:
    QString currentNumber() const;
    bool confirmWipe();
    void sendScores();
    void tell(const QString &message, const QString &error);

    PeopleKind m_kind;
    PeopleStore m_store;
    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    SheetFiles &m_files;
    QTableWidget *m_list;
    ContestantScoreDisplays *m_displays = nullptr;
};

} // namespace qs
