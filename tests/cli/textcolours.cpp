// A window of text in known colours for the rectangle's tests of the real binary:
// 560 x 220 pixels at 40, 40, three lines of text from x 50, y 60 on.
//   textcolours FACE PIXELS regular|bold greyscale|none TEXT BACKGROUND [gradient]
// TEXT and BACKGROUND are RRGGBB; "gradient" shades the background from it to a light
// blue. Prints "shown" once the window system has it on the screen, and stays until it
// is ended.
#include "support/xserver.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <cstdio>

class TextColours : public QWidget
{
public:
    QFont font;
    QColor text, background;
    bool gradient = false;

    TextColours()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setWindowTitle(QStringLiteral("textcolours"));
        setGeometry(40, 40, 560, 220);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (gradient) {
            QLinearGradient shade(0, 0, width(), 0);
            shade.setColorAt(0, background);
            shade.setColorAt(1, QColor(0xb0, 0xd0, 0xff));
            painter.fillRect(rect(), shade);
        } else {
            painter.fillRect(rect(), background);
        }
        painter.setFont(font);
        painter.setPen(text);
        const QString line = font.family().contains(QLatin1String("CJK"))
                                 ? QStringLiteral("画面の文字は読めますか Readable?")
                                 : QStringLiteral("Is the text on my screen readable?");
        const int step = QFontMetrics(font).lineSpacing();
        for (int i = 0; i < 3; ++i)
            painter.drawText(10, 20 + QFontMetrics(font).ascent() + i * step, line);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 7)
        return 2;
    TextColours window;
    window.font = QFont(QString::fromLocal8Bit(argv[1]));
    window.font.setPixelSize(QByteArray(argv[2]).toInt());
    window.font.setBold(qstrcmp(argv[3], "bold") == 0);
    window.font.setStyleStrategy(qstrcmp(argv[4], "none") == 0 ? QFont::NoAntialias
                                                               : QFont::PreferAntialias);
    window.text = QColor(QLatin1Char('#') + QString::fromLatin1(argv[5]));
    window.background = QColor(QLatin1Char('#') + QString::fromLatin1(argv[6]));
    window.gradient = argc > 7 && qstrcmp(argv[7], "gradient") == 0;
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
