#include "settings/panelsettings.h"

#include "panel/form1.h"
#include "platform/messagebox.h"
#include "settings/fileaccess.h"
#include "settings/settingsfile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace settings {

namespace {

// The messages of this file share one translation context.
struct SaveMessages
{
    Q_DECLARE_TR_FUNCTIONS(settings::SaveMessages)
};

// The settings file lives in the current directory; a relative path keeps it there
// even when the directory's own path cannot be told.
const QString &settingsPath()
{
    return SettingsFileName;
}

// Each assignment goes through the control itself, so a slider that changes writes its
// value label and composes its group's code, and a code box that changes parses its
// code, just as when the user does it. A value equal to the control's raises nothing.
void applySettings(panel::Form1 &form, const SettingsRecord &r)
{
    const auto slide = [](platform::ScrollBar *bar, const std::optional<int> &v) {
        if (v)
            (void)bar->setValue(*v);
    };
    slide(form.HScroll1, r.backRed);
    slide(form.HScroll2, r.backGreen);
    slide(form.HScroll3, r.backBlue);
    slide(form.HScroll4, r.textRed);
    slide(form.HScroll5, r.textGreen);
    slide(form.HScroll6, r.textBlue);
    if (r.backCode)
        form.Text2->setText(*r.backCode);
    if (r.textCode)
        form.Text4->setText(*r.textCode);
    // Last, over whatever the notifications above left there: the labels start with the
    // captions they had when the panel was saved.
    if (r.backName)
        form.Label7->setCaption(*r.backName);
    if (r.textName)
        form.Label8->setCaption(*r.textName);
}

SettingsRecord recordFrom(const panel::Form1 &form)
{
    SettingsRecord r;
    r.backRed = form.HScroll1->Value();
    r.backGreen = form.HScroll2->Value();
    r.backBlue = form.HScroll3->Value();
    r.textRed = form.HScroll4->Value();
    r.textGreen = form.HScroll5->Value();
    r.textBlue = form.HScroll6->Value();
    r.backCode = form.Text2->Text();
    r.textCode = form.Text4->Text();
    r.backName = form.Label7->Caption();
    r.textName = form.Label8->Caption();
    return r;
}

QString reasonFor(const FileError &failure)
{
    if (failure.kind == FileError::Kind::NotRegularFile)
        return SaveMessages::tr("%1 が通常のファイルではありません（フォルダ、名前付きパイプ、"
                                "デバイス、リンク先のないリンクなど）。")
            .arg(SettingsFileName);
    if (failure.kind == FileError::Kind::Locked)
        return SaveMessages::tr("ほかのプログラムが %1 を書き込み中です。").arg(SettingsFileName);
    switch (failure.error) {
    case ENOSPC:
        return SaveMessages::tr("ディスクの空き容量が足りません。");
    case EDQUOT:
        return SaveMessages::tr("ディスクの使用量の上限に達しています。");
    case EROFS:
        return SaveMessages::tr("読み取り専用の場所なので書き込めません。");
    case EACCES:
    case EPERM:
        return SaveMessages::tr("書き込みが許可されていません。");
    case ENOENT:
    case ENOTDIR:
        return SaveMessages::tr("保存先のフォルダが見つかりません。");
    case EIO:
        return SaveMessages::tr("ディスクの読み書き中にエラーが起きました。");
    default:
        return SaveMessages::tr("システムエラーが起きました（%1）。")
            .arg(QString::fromLocal8Bit(std::strerror(failure.error)));
    }
}

} // namespace

void restorePanel(panel::Form1 &form)
{
    // Only an entry of exactly this name counts, letter case included. When the
    // directory cannot be listed, the file is looked up by name instead: a listing that
    // fails must not get a saved panel overwritten with the defaults.
    const std::optional<bool> listed = directoryLists(QStringLiteral("."), SettingsFileName);
    const bool present = listed ? *listed : pathExists(settingsPath());
    // Creating the file may fail (a read-only directory); the panel then starts from
    // its design values.
    if (!present)
        (void)replaceFile(settingsPath(), writeSettings(defaultSettings()));

    // One byte past the limit tells the reader that the file goes on.
    if (const auto bytes = readRegularFile(settingsPath(), MaxSettingsBytes + 1))
        applySettings(form, parseSettings(*bytes));
}

bool savePanel(panel::Form1 &form)
{
    const std::optional<FileError> failure =
        replaceFile(settingsPath(), writeSettings(recordFrom(form)));
    if (!failure)
        return true;
    // The old file is still whole; the user learns why the panel was not kept.
    platform::MsgBox(SaveMessages::tr("設定を %1 に保存できませんでした。\n%2")
                         .arg(SettingsFileName, reasonFor(*failure)),
                     form.isVisible() ? &form : nullptr);
    return false;
}

} // namespace settings
