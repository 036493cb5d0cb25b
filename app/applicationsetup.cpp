#include "app/applicationsetup.h"

#include "appinfo.h"
#include "platform/designfont.h"
#include "process/interfacelanguage.h"

#include <QApplication>

namespace app {

void setUpApplication(platform::FontConfigurationLoad &fontConfiguration)
{
    QApplication::setApplicationName(QString::fromLatin1(appinfo::Name));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(appinfo::Id));
    platform::installInterfaceTranslation();
    fontConfiguration.wait();
    platform::installDesignFontSubstitutes();
    // Whatever draws in the application's default font (tool tips, message boxes) uses
    // the design font too, so the run opens no font that no window asked for.
    QApplication::setFont(platform::designFont(9));
}

} // namespace app
