#pragma once

// Answering the real message box from a test: the box is modal, so the answer waits for
// it on a timer, started before the action that shows it.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>

// Waits for the next message box, notes what it says and answers it, once; by default
// with its accept(), else as the answer given does. The answer must close the box: one
// that leaves it open fails the test, and the box is closed all the same, so that the
// test cannot stay blocked inside it.
//
// The box is looked for on each tick, never waited for inside one: the action may run
// the event loop, and with it this timer, before the box is shown.
class MessageBoxAnswer : public QObject
{
public:
    using Answer = std::function<void(QMessageBox *)>;

    explicit MessageBoxAnswer(Answer answer = [](QMessageBox *box) { box->accept(); })
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_timer.stop();
            answered = true;
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            m_answer(box);
            if (box->isVisible()) {
                box->reject();
                QFAIL("the answer left the message box open");
            }
        });
        m_timer.start();
    }

    bool answered = false;
    QString title, text;
    QStringList buttons;

private:
    Answer m_answer;
    QTimer m_timer;
};
