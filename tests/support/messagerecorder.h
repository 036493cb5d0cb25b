#pragma once

#include "platform/messagebox.h"

#include <QStringList>

// Records the message boxes shown while it lives, instead of showing them. Tests use it
// where a real modal box would block; at least one test answers the real box.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        m_previous = platform::setMessageBoxHandler(
            [this](const QString &prompt, QWidget *) { messages.append(prompt); });
    }
    ~MessageRecorder() { platform::setMessageBoxHandler(std::move(m_previous)); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList messages;

private:
    platform::MessageBoxHandler m_previous;
};
