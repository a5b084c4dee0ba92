/*
 * Keeps a fixed table of handset models, one row per model text, recording how each model connects
 * and which features it has. It answers lookups by that text. The table is built once on first
 * use. handsetModel scans it and falls back to a default-constructed row for unknown text, so each
 * predicate returns that row's defaults instead of failing. The serial helpers combine the buzzer
 * and voting models into a frame format and a baud rate for each port use.
 */
#include "buzzermodels.h"

namespace qs {

namespace {
HandsetModel row(const QString &text, HandsetLinkKind link)
{
    HandsetModel m;
    m.text = text;
    m.link = link;
    // Each model that has a link gets a link lamp.
    m.linkLamp = link != HandsetLinkKind::None;
    return m;
}

QList<HandsetModel> buildTable()
{
    QList<HandsetModel> t;

    HandsetModel ktb40 = row(model::ktb40(), HandsetLinkKind::Serial);
    ktb40.scoreDisplay = true;
    ktb40.mainWindowBaud = 9600;
    t.append(ktb40);

    HandsetModel ktb50 = row(model::ktb50(), HandsetLinkKind::Serial);
    ktb50.scoreDisplay = true;
    ktb50.roundMenuScoreFrames = true;
    ktb50.mainWindowBaud = 19200;
    ktb50.countdownBaud = 19200;
    t.append(ktb50);

    HandsetModel ktb30 = row(model::ktb30(), HandsetLinkKind::Keypad);
    ktb30.questionKeypad = true;
    t.append(ktb30);

    HandsetModel ktb35 = row(model::ktb35(), HandsetLinkKind::Keypad);
    ktb35.questionKeypad = true;
    ktb35.roundMenuKeypad = true;
    ktb35.indications = true;
    t.append(ktb35);

    HandsetModel ktb60 = row(model::ktb60(), HandsetLinkKind::Keypad);
    ktb60.judgingKeypad = true;
    t.append(ktb60);

    HandsetModel ktb60A = row(model::ktb60A(), HandsetLinkKind::Udp);
    ktb60A.judgingKeypad = true;
    t.append(ktb60A);

    HandsetModel ktb70 = row(model::ktb70(), HandsetLinkKind::Keypad);
    ktb70.questionKeypad = true;
    ktb70.votingReceiver = true;
    t.append(ktb70);
    return t;
}
} // namespace

const QList<HandsetModel> &handsetModels()
{
    // A function-local static, built on the first call only and initialised thread-safely by the
    // language.
    static const QList<HandsetModel> table = buildTable();
    return table;
}

const HandsetModel &handsetModel(const QString &modelText)
{
    // Unknown or empty text gets this one default row; if two rows had the same text, only the
    // first would ever match.
    static const HandsetModel unknown;
    for (const HandsetModel &m : handsetModels()) {
        if (m.text == modelText)
            return m;
    }
    return unknown;
}

HandsetLinkKind linkKindOf(const QString &modelText) { return handsetModel(modelText).link; }
bool isSerialBuzzerModel(const QString &m) { return linkKindOf(m) == HandsetLinkKind::Serial; }
bool isKeypadModel(const QString &m) { return linkKindOf(m) == HandsetLinkKind::Keypad; }
bool isQuestionKeypadModel(const QString &m) { return handsetModel(m).questionKeypad; }
bool isRoundMenuKeypadModel(const QString &m) { return handsetModel(m).roundMenuKeypad; }
bool hasKeypadIndications(const QString &m) { return handsetModel(m).indications; }
bool hasScoreDisplays(const QString &m) { return handsetModel(m).scoreDisplay; }
bool takesRoundMenuScoreFrames(const QString &m) { return handsetModel(m).roundMenuScoreFrames; }
bool isUdpModel(const QString &m) { return linkKindOf(m) == HandsetLinkKind::Udp; }

SerialFormat serialFormatFor(const QString &buzzerModel, const QString &votingModel)
{
    // If either model is ktb50, the format is Ktb50; everything else, unknown text included, gets
    // Ktb40.
    return isKtb50Family(buzzerModel, votingModel) ? SerialFormat::Ktb50 : SerialFormat::Ktb40;
}

bool isKtb50Family(const QString &buzzerModel, const QString &votingModel)
{
    return buzzerModel == model::ktb50() || votingModel == model::ktb50();
}

int serialBaud(PortUse use, const QString &buzzerModel, const QString &votingModel)
{
    const HandsetModel &m = handsetModel(buzzerModel);
    switch (use) {
    case PortUse::QuestionScreen:
    case PortUse::RoundMenu:
        return buzzerModel == model::ktb50() || votingModel == model::ktb40() ? 19200 : 9600;
    case PortUse::MainWindow:
    case PortUse::BackOffice:
        // The main window and the back office share one rate; in this table only ktb40 (9600) and
        // ktb50 (19200) set it.
        return m.mainWindowBaud;
    case PortUse::Countdown:
        // Only ktb50 sets a countdown rate in this table (19200).
        return m.countdownBaud;
    case PortUse::Judging:
    case PortUse::Voting:
        // Judging and voting use no serial rate here, so the result is 0.
        return 0;
    }
    return 0;
}

int questionScreenBaud(const QString &buzzerModel, const QString &votingModel)
{
    return serialBaud(PortUse::QuestionScreen, buzzerModel, votingModel);
}

int displayUpdateBaud(const QString &buzzerModel) { return serialBaud(PortUse::MainWindow, buzzerModel); }
int countdownBaud(const QString &buzzerModel) { return serialBaud(PortUse::Countdown, buzzerModel); }

} // namespace qs
