#pragma once

// Answering Qt's real font dialog from a test: the dialog is modal, so the answer waits
// for it on a timer, started before the click that opens it.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

// Waits for the next modal dialog and hands it to the answer, once. Whatever the answer
// does, the dialog is closed afterwards, so a failed check cannot leave the test
// blocked inside the dialog.
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(std::function<void(QFontDialog *)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer.stop();
            answered = true;
            m_answer(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        m_timer.start();
    }

    bool answered = false;

private:
    std::function<void(QFontDialog *)> m_answer;
    QTimer m_timer;
};

// A font of the family in one of its own styles ("Book", "Bold Italic"): the dialog
// shows the style of that name, where a bare weight may match none of the family's.
inline QFont styledFont(const QString &family, const QString &style, int size)
{
    QFont font(family, size);
    font.setStyleName(style);
    return font;
}

inline void clickButton(QFontDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QTest::mouseClick(buttons->button(which), Qt::LeftButton);
}
