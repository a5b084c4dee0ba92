#pragma once
// The settings pages of the back office: a page is a table of rows, each a
// key of the settings file with its label, the kind of control that edits
// it and the page's default. One routine saves a page (all keys in one
// write: a failure leaves the file as it was), one loads it ("取消").
#include "core/settings.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace qs {

enum class ControlKind {
    Text,   // trimmed text
    Digits, // a number field: only the digits 0-9 may be typed
    Color,  // an "FC"/"BC" picker: decimal text of 0x00BBGGRR
    YesNo,  // a tick: "1" / "0"
    Bold,   // "粗体" / "----"
    Choice, // a selector: its text
    File,   // a path set by "浏览..."
};

struct SettingsRow
{
    QString section;
    QString key;
    QString label;
    ControlKind kind = ControlKind::Text;
    QString defaultValue; // the page's default, in the form the file stores
};

// A value as a control holds it: text for most kinds, a colour for Color,
// a tick for YesNo.
struct ControlValue
{
    QString text;
    QColor color;
    bool ticked = false;
};

struct SettingsPage
{
    QString name;            // the tab
    QList<SettingsRow> rows; // in the page's order
    QString savedText;       // "...设置成功！"
    QString saveFailedText;  // "...设置失败！"
    QString readFailedText;  // "读取...失败！"
};

// What a load or save gave: the message for the operator (the page's own
// text) and whether it worked.
struct PageResult
{
    bool ok = false;
    QString message; // empty for a successful load
    QString detail;  // the cause of a failure, for the log
};

// "取消": every key of the page with its default, converted for its control.
PageResult loadSettingsPage(const Settings &settings, const SettingsPage &page, QHash<QString, ControlValue> *values);
// "保存": every key of the page from `values` (a key missing from `values`
// is written as its default), in one write.
PageResult saveSettingsPage(const Settings &settings, const SettingsPage &page, const QHash<QString, ControlValue> &values);

// The stored text of a control value and back.
QString storedText(ControlKind kind, const ControlValue &value);
ControlValue controlValue(ControlKind kind, const QString &stored);

// Digit-only fields: which typed characters are refused, and the message
// shown for each refused one.
inline const QString kDigitsOnlyMessage = QStringLiteral("只能输入数字");
bool isAllowedInDigitField(QChar c);
// The characters of `text` a digit field keeps (a paste keeps only those).
QString digitsOnly(const QString &text);

} // namespace qs
