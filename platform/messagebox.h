#pragma once

#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace platform {

// A modal message box with one prompt and an OK button, titled with the application
// title. It returns once the user has dismissed it.
void MsgBox(const QString &prompt, QWidget *parent = nullptr);

// Tests that cannot answer a real modal box swap in a recorder here; an empty function
// restores the real box. Returns the handler it replaced.
using MessageBoxHandler = std::function<void(const QString &prompt, QWidget *parent)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
