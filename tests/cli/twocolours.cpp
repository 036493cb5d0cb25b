// A window of known colours for the dropper's tests of the real binary: 300 x 200 pixels
// at 100, 100, its left half #3366CC and its right half #CC6633 (from x 250 on the
// screen). Prints "shown" once the window system has it on the screen, and stays until
// it is ended.
#include "support/xserver.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <cstdio>

class TwoColours : public QWidget
{
public:
    TwoColours()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setWindowTitle(QStringLiteral("twocolours"));
        setGeometry(100, 100, 300, 200);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 150, 200, QColor(0x33, 0x66, 0xcc));
        painter.fillRect(150, 0, 150, 200, QColor(0xcc, 0x66, 0x33));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TwoColours window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // A frame painted, not only mapped.
    if (!QTest::qWaitFor([&] { return xserver::showsAsPainted(&window); }))
        return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    return QApplication::exec();
}
