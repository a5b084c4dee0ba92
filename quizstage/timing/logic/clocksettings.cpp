/*
 * Reads the stage clocks' settings from the data module. The countdown takes its direction,
 * warning threshold and warning sound from the ShengYin fields and its preset from setting
 * JS_JM_JSCZ. The timer takes the same direction and threshold, its warning sound from the
 * function module's BackSound, and its round length from the round's `dtsj` in table sttx, falling
 * back to the same preset. Both readers share the preset lookup and the threshold parsing.
 */
#include "clocksettings.h"

#include "core/clock/clocktext.h"
#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/layoutstore.h"

#include <QSqlQuery>

namespace qs {

namespace {

// A threshold that does not parse as a clock time counts as 10 seconds.
int thresholdSeconds(const QString &text) { return clockSeconds(text).value_or(10); }

QString presetOf(const TDM &dm)
{
    // An unset JS_JM_JSCZ gives a 30-second preset.
    return dm.settings().readString(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSCZ"), QStringLiteral("00:30"));
}

} // namespace

CountdownSettings readCountdownSettings(const TDM &dm)
{
    CountdownSettings s;
    s.countUp = timingDirectionOf(dm.ShengYin.JS_JM_JSFS) == TimingDirection::Up;
    s.preset = presetOf(dm);
    s.warnSeconds = thresholdSeconds(dm.ShengYin.JS_JM_DJSTS);
    s.warnSound = dm.ShengYin.JS_JM_DJSTSSY.isEmpty() ? QString() : dm.folder().resolve(dm.ShengYin.JS_JM_DJSTSSY);
    return s;
}

TimerSettings readTimerSettings(const TDM &dm, const QString &functionName, const QString &roundName)
{
    TimerSettings s;
    s.countUp = timingDirectionOf(dm.ShengYin.JS_JM_JSFS) == TimingDirection::Up;
    s.warnSeconds = thresholdSeconds(dm.ShengYin.JS_JM_DJSTS);
    TGNMK module;
    ReadGNMK(dm.db(), functionName, dm.ShengYin.JS_JM_JSFS, module);
    s.warnSound = module.BackSound.isEmpty() ? QString() : dm.folder().resolve(module.BackSound);
    QString dtsj;
    QSqlQuery q(dm.db());
    q.prepare(QStringLiteral("SELECT dtsj FROM sttx WHERE sttx = ?"));
    q.addBindValue(roundName);
    // A failed query or a round with no row leaves `dtsj` empty, so timerRoundSeconds falls back
    // to the preset.
    if (q.exec() && q.next())
        dtsj = q.value(0).toString();
    s.roundSeconds = timerRoundSeconds(dtsj, presetOf(dm));
    s.timeUpSound = dm.folder().file(QStringLiteral("Res\\SOUND\\时间到提示.WAV"));
    s.alarmSound = dm.folder().file(QStringLiteral("Res\\SOUND\\报警提示.WAV"));
    return s;
}

} // namespace qs
