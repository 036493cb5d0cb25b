#pragma once

#include <QGroupBox>

namespace platform {

// A frame: a captioned border whose children are placed relative to its top-left corner.
class Frame : public QGroupBox
{
    Q_OBJECT
public:
    explicit Frame(const QString &caption = {}, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
