#pragma once

#include <QPushButton>

namespace platform {

// A command button: Click is raised synchronously when the user presses it.
//
// A caption too wide for the button wraps onto further lines, as the runtime's buttons
// do, breaking inside a word when one word alone is too wide: a tall, narrow button
// reads its caption downwards. When the lines of the design's taller substitute font
// would overrun the button, they close up to fit its height.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(const QString &caption = {}, QWidget *parent = nullptr);

Q_SIGNALS:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
