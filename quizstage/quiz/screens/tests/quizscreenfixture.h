#pragma once
// The demo contest in a temporary program folder with a stage context whose
// presenter never blocks: each screen "shown" runs the test's handler for
// its class while it is open, then closes.
#include "quiz/flow/tests/contestfixture.h"

#include "core/democontest.h"
#include "core/shippedrows.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagescreen.h"
#include "core/ui/stagetour.h"
#include "input/keypadlink.h"
#include "input/seriallink.h"
#include "quiz/screens/quizscreens.h"

#include <QHash>
#include <functional>

namespace qs::test {

class QuizScreenFixture : public ContestFixture
{
public:
    explicit QuizScreenFixture(bool demo = true)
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
        context = std::make_unique<StageContext>(*dm, sound, presenter);
        services.handsetWaitMs = 0;
        services.serialLink = [this](StageContext &) {
            auto link = std::make_unique<FakeSerialLink>();
            serial = link.get();
            return std::unique_ptr<SerialLink>(std::move(link));
        };
        services.keypadLink = [this](StageContext &) {
            auto link = std::make_unique<FakeKeypadLink>();
            keypad = link.get();
            return std::unique_ptr<KeypadLink>(std::move(link));
        };
        services.presentationCache = dir.filePath(QStringLiteral("cache"));
        registerQuizScreens(context->launcher, tour, services);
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

    RecordingSound sound;
    RecordingPresenter presenter;
    std::unique_ptr<StageContext> context;
    StageTour tour;
    QuizServices services;
    FakeSerialLink *serial = nullptr;
    FakeKeypadLink *keypad = nullptr;
    bool installedRows = false;
    bool installedDemo = false;
    QString error;
};

} // namespace qs::test
