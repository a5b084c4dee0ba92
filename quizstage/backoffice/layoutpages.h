#pragma once
// The screen layout tabs of the back office and the scoring and voting
// screen tabs: one table of tabs, each a list of fields with their address
// (a settings key, an SX element's column, a BJ picture, a CaiDan menu
// tick or a column of admin row 1), group, label, control and default.
// The window, the command line and the preview all load and save through
// the routines below.
#include "settingspage.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

class Settings;

enum class LayoutStore {
    Ini,    // key `field` of section `key`
    Sx,     // column `field` of SX row (`key`, `element`)
    Bj,     // BJT of BJ row `key`
    CaiDan, // IsShow of CaiDan row (`key`, `element`)
    Admin,  // column `field` of admin row 1
};

struct LayoutField
{
    LayoutStore store = LayoutStore::Ini;
    QString key;     // section, GNMK, or "1" for admin
    QString element; // SXName or CAIDANNAME ("" otherwise)
    QString field;   // settings key or column
    QString group;   // the group on the tab
    QString label;   // the caption beside the control ("" for write-back-as-loaded)
    ControlKind kind = ControlKind::Text;
    QString defaultValue; // in the form the control holds it
    QStringList choices;
    QString exclusive; // ticks of one exclusive set share a name
    bool shown = true; // false: written back as loaded

    // "STORE<TAB>KEY<TAB>ELEMENT<TAB>FIELD" as the layout file writes it.
    QString address() const;
};

struct LayoutTab
{
    QString id;      // "title", "draw", ...
    QString caption; // "基本设置", ...
    QString page;    // the back-office page holding it
    QList<LayoutField> fields;
    QString savedText;
    QString saveFailedText; // settings-file failure
    QString readFailedText;
    QString adminFailedText; // "设置失败，请重新设置！" for the admin row

    const LayoutField *fieldAt(const QString &address) const;
};

// Values by field address.
using LayoutValues = QHash<QString, ControlValue>;

// The sixteen tabs, in the back office's order.
const QList<LayoutTab> &layoutTabs();
// By id or caption; nullptr when none.
const LayoutTab *layoutTab(const QString &idOrCaption);

inline const QString kLayoutPostFailed = QStringLiteral("修改失败！");
inline const QString kAdminPostFailed = QStringLiteral("设置失败，请重新设置！");

// "取消": every field of the tab into `values` (defaults for missing keys
// and rows).
PageResult loadLayoutTab(const Settings &settings, QSqlDatabase db, const LayoutTab &tab, LayoutValues *values);
// "保存": checks every field first (digits, exclusive sets, the judges'
// score range) and writes nothing when one is refused (`badAddress` names
// it); then writes in table order: the settings keys in one replacement of
// the file, each SX/BJ element as one post of an existing row, each menu
// tick as one update, admin row 1 last. Stops at the first failure.
PageResult saveLayoutTab(const Settings &settings, QSqlDatabase db, const LayoutTab &tab, const LayoutValues &values,
                         QString *badAddress = nullptr);
// A field's value checked for its control; "" when acceptable, else why.
// The largest number a layout position, size or count may hold.
inline constexpr qint64 kLayoutNumberLimit = 10000;
QString refusedValue(const LayoutField &field, const QString &text);
// The exclusive sets of `tab` with not exactly one tick; "" when all fine.
QString exclusiveProblem(const LayoutTab &tab, const LayoutValues &values);

// A picture or sound chosen with "浏览...": inside the program folder
// `root` it is stored relative with backslashes, like the shipped rows
// ("Res\\images\\a.jpg"); elsewhere as chosen.
QString storedFilePath(const QString &root, const QString &chosen);

// "不显示环节分"/"显示环节分": stores JF_PM_HJF at once.
bool storeRoundScoreHidden(const Settings &settings, bool hidden, QString *error = nullptr);

// The text a control holds, as the layout file writes it, and back.
QString layoutText(const LayoutField &field, const ControlValue &value);
ControlValue layoutValue(const LayoutField &field, const QString &text);

// The layout file: one line per field of the tabs. `export` loads them
// first; `import` checks every line, then loads, applies and saves each
// touched tab.
struct LayoutFileResult
{
    bool ok = true;
    QStringList messages; // the tabs' messages, in order
    QStringList errors;   // "refused: line N: ..." or a tab's failure
    QString text;         // export: the file's text
};
LayoutFileResult exportLayout(const Settings &settings, QSqlDatabase db, const QList<const LayoutTab *> &tabs);
LayoutFileResult importLayout(const Settings &settings, QSqlDatabase db, const QString &text);
// The lines of a layout file checked (addresses and values, not the
// exclusive sets): `lines` gets (address, value) in order, `touched` the
// tabs they belong to; a bad line: ok false, "refused: line N: ...".
LayoutFileResult parseLayoutFile(const QString &text, QList<QPair<QString, QString>> *lines, QList<const LayoutTab *> *touched);

} // namespace qs
