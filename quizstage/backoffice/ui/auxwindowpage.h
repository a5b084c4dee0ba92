#pragma once
// The "辅助窗口" tab: the auxiliary windows offered in the stage's function
// menu. The fields of one window (title, type, file, background picture,
// margins and size), its rich-text document with "插图", the buttons
// "添加", "保存", "修改", "删除", and the check list of the "辅助菜单"
// entries: a click loads a window, a tick decides whether the stage menu
// offers it.
#include "backoffice/auxwindows.h"

#include <QSqlDatabase>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace qs {

class Dialogs;
class QuestionTextEditor;

class AuxWindowPage : public QWidget
{
    Q_OBJECT
public:
    AuxWindowPage(QSqlDatabase db, const Settings &settings, Dialogs &dialogs, QWidget *parent = nullptr);

    // Reloads the check list.
    void reload();
    // "添加": an empty window with the shared geometry defaults.
    void addWindow();
    // "保存": a new window and its (unticked) menu entry.
    void saveWindow();
    // "修改": rewrites the window of the title.
    void modifyWindow();
    // "删除": asks, then removes the window and its menu entry.
    void deleteWindow();
    // A click on the check list: loads the window of that title.
    void loadWindow(const QString &title);

    AuxWindow window() const;
    void setWindow(const AuxWindow &window);

    QLineEdit *titleEdit() const { return m_title; }
    QComboBox *typeBox() const { return m_type; }
    QLineEdit *fileEdit() const { return m_file; }
    QLineEdit *backgroundEdit() const { return m_background; }
    QLineEdit *topEdit() const { return m_top; }
    QLineEdit *leftEdit() const { return m_left; }
    QLineEdit *widthEdit() const { return m_width; }
    QLineEdit *heightEdit() const { return m_height; }
    QuestionTextEditor *editor() const { return m_editor; }
    QListWidget *menuList() const { return m_menu; }

private:
    void writeTicks();
    void report(bool done, const QString &message);

    AuxWindowStore m_store;
    Dialogs &m_dialogs;
    QLineEdit *m_title;
    QComboBox *m_type;
    QLineEdit *m_file;
    QLineEdit *m_background;
    QLineEdit *m_top;
    QLineEdit *m_left;
    QLineEdit *m_width;
    QLineEdit *m_height;
    QuestionTextEditor *m_editor;
    QListWidget *m_menu;
};

} // namespace qs
