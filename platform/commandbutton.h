#pragma once

#include <QPushButton>

namespace platform {

// A command button: Click is raised synchronously when the user presses it.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(const QString &caption = {}, QWidget *parent = nullptr);

Q_SIGNALS:
    void Click();
};

} // namespace platform
