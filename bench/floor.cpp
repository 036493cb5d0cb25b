// The floor for this stack: the least a Qt 6 Widgets program of the tool's kind does.
// One window the size of the main window with six scroll bars and four text boxes,
// nothing loaded that Qt does not load by itself: no icon, no font set up, no settings.
// The start-up and memory figures of the tool are read against this program.
//
//   bench_floor [--japanese]
//
// With --japanese the boxes hold Japanese text, which Qt draws with whatever Japanese
// face fontconfig offers: what showing Japanese at all costs a bare program.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool japanese = QApplication::arguments().contains(QStringLiteral("--japanese"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(160, 474);

    QScrollBar *first = nullptr;
    for (int i = 0; i < 6; ++i) {
        auto *bar = new QScrollBar(Qt::Horizontal, &window);
        bar->setRange(0, 255);
        bar->setValue(i < 3 ? 255 : 0);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setGeometry(24, 16 + i * 40 + (i >= 3 ? 20 : 0), 121, 17);
        if (!first)
            first = bar;
    }
    const QStringList texts = japanese
                                  ? QStringList{QStringLiteral("背景色"), QStringLiteral("文字色"),
                                                QStringLiteral("文字の入力")}
                                  : QStringList{QStringLiteral("FFFFFF"), QStringLiteral("000000"),
                                                QStringLiteral("input")};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit(texts.at(i), &window);
        box->setGeometry(16, 290 + i * 24, 128, 18);
    }
    auto *preview = new QPlainTextEdit(
        japanese ? QStringLiteral("文字の出力") : QStringLiteral("output"), &window);
    preview->setGeometry(0, 368, 158, 87);

    // Focus on a scroll bar, as in the tool: a focused text box would blink its cursor.
    first->setFocus();
    window.show();
    return QApplication::exec();
}
