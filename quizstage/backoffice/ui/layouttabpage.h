#pragma once
// A screen layout tab of the back office drawn from its table: the rows of
// a settings page with "group：label" captions, saved and loaded through the
// layout routines; exclusive ticks follow each other and the round-score
// choice of "排名界面" is stored at once.
#include "backoffice/layoutpages.h"

#include <QSqlDatabase>

class QWidget;

namespace qs {

class Dialogs;
class ProgramFolder;
class ScreenPreviews;
class Settings;
class SettingsPageWidget;

SettingsPageWidget *makeLayoutTabPage(const LayoutTab &tab, const Settings &settings, QSqlDatabase db, Dialogs &dialogs,
                                      QWidget *parent = nullptr);
// The tab's page in a scrolled column beside its live preview, which
// follows every edit and every load (drawn by the tab's screen when
// `previews` has its opener), with "导出布局…" and "导入布局…" (the layout
// file of the command line) under the preview.
QWidget *makeLayoutTabView(SettingsPageWidget *page, const LayoutTab &tab, const Settings &settings, QSqlDatabase db,
                           Dialogs &dialogs, QWidget *parent = nullptr, const ScreenPreviews *previews = nullptr);

} // namespace qs
