#pragma once
// The buzz-in, timing and sound settings the question screen works with, as
// a plain value copied from the data module's ShengYin, so the logic reads
// no settings file and no database.
#include "core/contestvalues.h"
#include "core/records.h"

#include <QString>
#include <optional>

namespace qs {

// Early presses (QDQ_QDWLPD): "先判" judges a press during the ready phase
// at once; any other value ("后判") queues it for "违例".
enum class EarlyPressRule { JudgeAtOnce, Queue };
EarlyPressRule earlyPressRuleOf(const QString &text);

struct BuzzSettings
{
    QString model = QStringLiteral("KTB-50型抢答器");          // QDQ_XH
    QString votingModel = QStringLiteral("KTB-50型抢答器");    // TPQ_XH
    BuzzMode mode = BuzzMode::ReadyBeep;                       // QDQ_QDFS
    EarlyPressRule earlyPresses = EarlyPressRule::JudgeAtOnce; // QDQ_QDWLPD
    std::optional<int> hostUnit = 10;                          // QDQ_ZKIDH (none when not a number)
    QString buzzWindow = QStringLiteral("00:15");              // QDQ_XS
    int timerDisplayUnit = 4;                                  // QDQ_JSPH
    TimingDirection direction = TimingDirection::Up;           // JS_JM_JSFS
    QString warningThreshold = QStringLiteral("00:10");        // JS_JM_DJSTS
    // Sound files as stored (Windows paths, resolved against the program
    // folder when played).
    QString readySound;        // QDQ_YBSY
    QString warningSound;      // JS_JM_DJSTSSY
    QString timeUpSound;       // QDQ_DTSJDSY
    QString addSound;          // QDQ_JFTSY
    QString deductSound;       // QDQ_JFTSY1
    bool keypadSuccess = true; // QDQ_Success
    bool keypadFailure = true; // QDQ_Failure

    static BuzzSettings fromShengYin(const TShengYin &shengYin);

    // The model's capabilities, from the model table (input/buzzermodels.h).
    bool isKtb40() const;
    bool isKtb50() const;
    // The keypad model whose handsets show numbers and take the accepted /
    // rejected records (KTB-35).
    bool isKtb35() const;
    // Buzzer or voting model is "KTB-50型抢答器" (serial score frames to
    // the handsets).
    bool ktb50Family() const;
};

} // namespace qs
