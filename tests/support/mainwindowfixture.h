#pragma once

// What most tests of the main window start from: for the whole test case a directory of
// their own as the current one, where the window keeps its settings file; before each
// test no settings file (the window's defaults), a recorder of the message boxes and a
// fresh main window, shown. A test class derives from it after QObject, and calls
// openMainWindow() in init() and closeMainWindow() in cleanup().

#include "panel/form1.h"
#include "support/messagerecorder.h"
#include "support/workdirectory.h"

#include <QApplication>
#include <QFile>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <memory>
#include <optional>

class MainWindowFixture
{
protected:
    enum class Shown
    {
        // On the screen.
        Exposed,
        // On the screen with the keyboard's focus, as a user's keys need it.
        Active
    };

    // Before each test; false if the window did not come up. `at` moves it there as soon
    // as it is shown, before it is on the screen.
    [[nodiscard]] bool openMainWindow(Shown shown = Shown::Exposed,
                                      std::optional<QPoint> at = std::nullopt)
    {
        QFile::remove(m_dir.settingsPath());
        // The recorder before puts its own handler back: the last one must go first.
        recorder.reset();
        recorder = std::make_unique<MessageRecorder>();
        form = std::make_unique<panel::Form1>();
        form->Show();
        if (at)
            form->move(*at);
        return shown == Shown::Active ? QTest::qWaitForWindowActive(form.get())
                                      : QTest::qWaitForWindowExposed(form.get());
    }

    // After each test: a popup menu left open closed, the window gone, and the messages
    // recorded while it was open.
    QStringList closeMainWindow()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        form.reset();
        const QStringList messages = recorder ? recorder->messages : QStringList();
        recorder.reset();
        return messages;
    }

    WorkDirectory m_dir;
    std::unique_ptr<MessageRecorder> recorder;
    std::unique_ptr<panel::Form1> form;
};
