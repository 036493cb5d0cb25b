#include "platform/form.h"

#include "platform/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSet>

namespace platform {

namespace {

QSet<const Form *> &loadedForms()
{
    static QSet<const Form *> forms;
    return forms;
}

} // namespace

FormRuntime &FormRuntime::instance()
{
    static FormRuntime runtime;
    return runtime;
}

void FormRuntime::endRunWithLastForm()
{
    QApplication::setQuitOnLastWindowClosed(false);
    static const QMetaObject::Connection connection = connect(
        &instance(), &FormRuntime::LastFormUnloaded, qApp,
        [] { QCoreApplication::exit(exitStatus()); }, Qt::DirectConnection);
    Q_UNUSED(connection);
}

namespace {
bool runFailed = false;
}

void FormRuntime::setRunFailed()
{
    runFailed = true;
}

int FormRuntime::exitStatus()
{
    return runFailed ? 1 : 0;
}

Form::Form(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

Form::~Form()
{
    loadedForms().remove(this);
}

void Form::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    loadedForms().insert(this);
    if (!m_loadRaised) {
        m_loadRaised = true;
        Form_Load();
    }
}

void Form::Show()
{
    Load();
    show();
    raise();
    activateWindow();
    Form_Activate();
}

void Form::Hide()
{
    hide();
}

void Form::Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    hide();
    loadedForms().remove(this);
    Q_EMIT Unloaded();
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
    if (loadedForms().isEmpty())
        Q_EMIT FormRuntime::instance().LastFormUnloaded();
}

void Form::setClientSizeTwips(int width, int height)
{
    setFixedSize(twipsSize(width, height));
}

void Form::setPlaceTwips(int left, int top)
{
    move(twipsPoint(left, top));
}

int Form::loadedCount()
{
    return int(loadedForms().size());
}

void Form::closeEvent(QCloseEvent *event)
{
    Unload();
    event->accept();
}

} // namespace platform
