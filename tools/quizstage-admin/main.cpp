// quizstage-admin: prepare and check contest folders from scripts.
//   quizstage-admin new-contest DIR [--demo]
//   quizstage-admin check DIR
//   quizstage-admin ini get DIR SECTION KEY
//   quizstage-admin ini set DIR SECTION KEY VALUE
// DIR is a program folder (the folder holding Res/).
#include "commandtable.h"

#include <QCoreApplication>
#include <QStringConverter>
#include <cstdio>

namespace qs::admin {
#define QS_ADMIN_COMMAND_GROUP(name) void name(CommandTable &table);
#include "commandgroups.def"
#undef QS_ADMIN_COMMAND_GROUP
} // namespace qs::admin

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    qs::admin::Output output {out, err};

    qs::admin::CommandTable table;
#define QS_ADMIN_COMMAND_GROUP(name) qs::admin::name(table);
#include "commandgroups.def"
#undef QS_ADMIN_COMMAND_GROUP

    const int code = table.dispatch(app.arguments().mid(1), output);
    out.flush();
    err.flush();
    return code;
}
