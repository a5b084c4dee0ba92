#include "buzzermodels.h"

namespace qs {

SerialFormat serialFormatFor(const QString &buzzerModel, const QString &votingModel)
{
    return buzzerModel == model::ktb50() || votingModel == model::ktb50() ? SerialFormat::Ktb50 : SerialFormat::Ktb40;
}

bool isSerialBuzzerModel(const QString &buzzerModel)
{
    return buzzerModel == model::ktb40() || buzzerModel == model::ktb50();
}

int questionScreenBaud(const QString &buzzerModel, const QString &votingModel)
{
    return buzzerModel == model::ktb50() || votingModel == model::ktb40() ? 19200 : 9600;
}

int displayUpdateBaud(const QString &buzzerModel)
{
    if (buzzerModel == model::ktb40())
        return 9600;
    if (buzzerModel == model::ktb50())
        return 19200;
    return 0;
}

int countdownBaud(const QString &buzzerModel)
{
    return buzzerModel == model::ktb50() ? 19200 : 0;
}

} // namespace qs
