#include "panel/form1.h"
#include "platform/designfont.h"
#include "platform/form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pigmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pigmora.Pigmora"));
    platform::installDesignFontSubstitutes();

    // The run ends when the last loaded window is unloaded, not when the last visible
    // one closes: the main window stays loaded while hidden behind the compact bar or
    // the dropper.
    platform::FormRuntime::endRunWithLastForm();

    auto *form1 = new panel::Form1;
    form1->setAttribute(Qt::WA_DeleteOnClose);
    form1->Load();
    form1->Show();
    return QApplication::exec();
}
