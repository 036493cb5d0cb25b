#pragma once

#include <QLoggingCategory>

namespace platform {

// QT_LOGGING_RULES=pigmora.dropper.timing.debug=true prints on standard error when each
// step of a shot in a Wayland session ends, in milliseconds from the start of the hide:
//   qCDebug(shotTiming, "%.1f what", msSinceHide());
Q_DECLARE_LOGGING_CATEGORY(shotTiming)

// Starts the clock the steps are told by (the hide of the window before a shot).
void startShotTiming();
// Milliseconds since startShotTiming(), or -1 before it.
double msSinceHide();

} // namespace platform
