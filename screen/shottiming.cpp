/*
 * Keeps one process-wide clock that startShotTiming() restarts and msSinceHide() reads.
 */
#include "screen/shottiming.h"

#include <QElapsedTimer>

namespace platform {

Q_LOGGING_CATEGORY(shotTiming, "pigmora.dropper.timing", QtWarningMsg)

namespace {

QElapsedTimer &sinceHide()
{
    static QElapsedTimer timer;
    return timer;
}

} // namespace

void startShotTiming()
{
    sinceHide().start();
}

double msSinceHide()
{
    // A timer never started is invalid; counting nanoseconds keeps the fractions of a millisecond.
    return sinceHide().isValid() ? double(sinceHide().nsecsElapsed()) / 1e6 : -1;
}

} // namespace platform
