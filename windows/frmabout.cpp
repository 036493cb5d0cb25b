#include "windows/frmabout.h"

#include "platform/apptitle.h"
#include "platform/designfont.h"
#include "platform/twips.h"
#include "platform/windowicon.h"

#include <QKeyEvent>
#include <QPointer>
#include <utility>

namespace windows {

using namespace platform;

namespace {

Label *makeLabel(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *label = new Label(caption, parent);
    label->setPlaceTwips(left, top, width, height);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : Form(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("ﾊﾞｰｼﾞｮﾝ情報"));
    setWindowIcon(iconFromPixelDirectory(QStringLiteral(":/pigmora/icons")));
    setFont(designFont(9));
    setClientSizeTwips(3450, 1665);
    setPlaceTwips(45, 330);

    lblTitle = makeLabel(this, QStringLiteral("PGM NAME : PIGMORA"), 120, 120, 2805, 240);
    lblTitle->setForeColor(0);
    lblVersion = makeLabel(this, QStringLiteral("PGM VER  : ver1.5"), 120, 360, 2835, 225);
    lblDescription =
        makeLabel(this, QStringLiteral("APLI INF : PIGMORA CHECKER"), 120, 600, 2805, 330);
    lblDescription->setForeColor(0);

    // The grey line is made last, so it lies over the upper pixel of the white one: the
    // two together read as a groove cut into the window.
    Line1[0] = new Line(this, 120, 960, 3120, 960, 0xFFFFFF, 2);
    Line1[1] = new Line(this, 120, 960, 3120, 960, 0x808080, 1);

    // The notice uses the window's own font, the proportional gothic.
    const QFont windowFont = designProportionalFont(9);
    Label1 = new Label(tr("配色を選び、読みやすさを確認。\n"
                          "無保証です。ご自由にどうぞ。"),
                       this);
    Label1->setFont(windowFont);
    Label1->setPlaceTwips(120, 1080, 2895, 615);

    cmdOK = new CommandButton(QStringLiteral("OK"), this);
    placeTwips(cmdOK, 2280, 120, 1020, 315);
    cmdOK->setDefault(true);

    // Every control carries its design name as its object name.
    const std::pair<QWidget *, const char *> names[] = {
        {lblTitle, "lblTitle"}, {lblVersion, "lblVersion"}, {lblDescription, "lblDescription"},
        {Line1[0], "Line1_0"},  {Line1[1], "Line1_1"},      {Label1, "Label1"},
        {cmdOK, "cmdOK"},
    };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));
    connect(cmdOK, &CommandButton::Click, this, &frmAbout::cmdOK_Click);
}

frmAbout *frmAbout::showBox()
{
    static QPointer<frmAbout> box;
    // An unloaded box waits only for its deletion; a new show loads a fresh one.
    if (!box || !box->isLoaded()) {
        box = new frmAbout;
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    box->Show();
    return box;
}

void frmAbout::Form_Load()
{
    //: %1 is the application title.
    setWindowTitle(tr("%1のﾊﾞｰｼﾞｮﾝ情報").arg(appTitle()));
    lblTitle->setCaption(appTitle());
}

void frmAbout::cmdOK_Click()
{
    Unload();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        cmdOK->click();
        return;
    default:
        Form::keyPressEvent(event);
    }
}

} // namespace windows
