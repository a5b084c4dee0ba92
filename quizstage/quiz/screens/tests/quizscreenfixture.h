#pragma once
// The demo contest in a temporary program folder with a stage context whose
// presenter never blocks: each screen "shown" runs the test's handler for
// its class while it is open, then closes. Handset links are stand-ins
// (fakeLinks; `serial` and `keypad` are the ones made last) unless the test
// asks for the devices.
#include "quiz/logic/tests/contestfixture.h"

#include "core/democontest.h"
#include "core/shippedrows.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/stagescreen.h"
#include "input/keypadlink.h"
#include "input/linkfactory.h"
#include "input/seriallink.h"
#include "quiz/screens/quizscreens.h"

#include <QHash>
#include <functional>

namespace qs::test {

class QuizScreenFixture : public ContestFixture, public StageParts
{
public:
    // `registerScreens`: the quiz screens on BasicQuestionControl, with the
    // fixture's services.
    explicit QuizScreenFixture(bool demo = true, bool registerScreens = true)
        : ContestFixture(QStringLiteral("quiz-screens"))
    {
        QString error;
        installedRows = installShippedRows(db(), &error);
        if (demo)
            installedDemo = installDemoContest(db(), &error);
        this->error = error;
        dm->ReloadAdminSettings();
        dm->ReadMenuButtonStyle();
        dm->ReadFunctionSettings();
        makeContext(*dm, &fakeLinks);
        services.handsetWaitMs = 0;
        fakeLinks.onSerial = [this](FakeSerialLink &link) { serial = &link; };
        fakeLinks.onKeypad = [this](FakeKeypadLink &link) { keypad = &link; };
        services.presentationCache = dir.filePath(QStringLiteral("cache"));
        if (registerScreens)
            registerQuizScreens(context->launcher, services);
        presenter.onModal = [this](StageScreen &screen) {
            screen.show();
            const QString name = QString::fromLatin1(screen.metaObject()->className());
            const auto handler = handlers.value(name);
            const int result = handler ? handler(screen) : 0;
            screen.hide();
            return result;
        };
    }

    // What to do while a screen of this class ("qs::TF_XT") is open.
    QHash<QString, std::function<int(StageScreen &)>> handlers;

    // The real serial port and keypad receiver instead of the stand-ins.
    void useDeviceLinks() { context->setLinks(&deviceLinks); }

    FakeLinks fakeLinks;
    DeviceLinks deviceLinks {folder, dialogs};
    QuizServices services;
    FakeSerialLink *serial = nullptr;
    FakeKeypadLink *keypad = nullptr;
    bool installedRows = false;
    bool installedDemo = false;
    QString error;
};

} // namespace qs::test
