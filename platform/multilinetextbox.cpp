#include "platform/multilinetextbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBoundaryFinder>

namespace platform {

namespace {

bool breaksParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// How many characters of text, from index i, the document shows as one character: a CR
// LF pair is one paragraph break there.
qsizetype unitAt(const QString &text, qsizetype i)
{
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

// The raw document text that QTextDocument::setPlainText makes of text.
QString shownAs(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); i += unitAt(text, i))
        shown += breaksParagraph(text[i]) ? QChar(QChar::ParagraphSeparator) : text[i];
    return shown;
}

// Text typed or pasted into the document, as text: a paragraph break the user makes is
// a line feed.
QString fromShown(QStringView shown)
{
    QString text = shown.toString();
    text.replace(QChar(QChar::ParagraphSeparator), u'\n');
    return text;
}

// The index into text of the document position pos (counted from the start).
qsizetype indexOfPosition(const QString &text, qsizetype pos)
{
    qsizetype i = 0;
    for (; pos > 0 && i < text.size(); --pos)
        i += unitAt(text, i);
    return i;
}

// Qt wraps a line at words when it can and anywhere when it cannot; to find that it
// cannot, it measures the whole run of text up to the next place a line may break, again
// for every line of it. A run with no such place, a long line of one letter typed without
// a space, then costs in proportion to its length squared: 32,767 of them took about
// 100 ms for each key. Wrapping anywhere costs in proportion to the length and shows such
// a run as wrapping at words does, every line filled to the edge. The wrapping is the
// document's, one for all its lines, so the words of a text holding such a run wrap
// anywhere too; runs up to this length cost a few milliseconds at the most.
constexpr qsizetype LongestRunWrappedAtWords = 1000;

// Whether the document's text holds a run longer than that with no place to break a line
// in, as Qt's own line breaking finds the places (between ideographs, after spaces).
bool holdsALongUnbrokenRun(const QString &shown)
{
    if (shown.size() <= LongestRunWrappedAtWords)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, shown);
    for (qsizetype last = 0, at = finder.toNextBoundary(); at != -1;
         last = at, at = finder.toNextBoundary()) {
        if (at - last > LongestRunWrappedAtWords)
            return true;
    }
    return false;
}

} // namespace

MultiLineTextBox::MultiLineTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineTextBox::documentChanged,
            Qt::DirectConnection);
}

void MultiLineTextBox::setText(const QString &text)
{
    const QString cut = text.left(m_maxLength);
    if (cut == m_text)
        return;
    m_text = cut;
    m_shown = shownAs(cut);
    // A change of the wrapping lays out what the document holds then: wrapping anywhere
    // is taken before the new text comes in, wrapping at words only once the long run has
    // gone, so that no long run is ever laid out at words.
    const bool anywhere = holdsALongUnbrokenRun(m_shown);
    if (anywhere)
        wrapAnywhere(true);
    // The document now shows m_shown, so documentChanged finds nothing new in it.
    setPlainText(cut);
    // Should Qt's document take a character in another way than expected, what it holds
    // is what the next edit is measured against.
    m_shown = document()->toRawText();
    if (!anywhere)
        wrapAnywhere(false);
    // setPlainText leaves the cursor at the start; put it at the end, where the
    // user's typing in the mirrored box happens.
    moveCursor(QTextCursor::End);
    Q_EMIT Change();
}

void MultiLineTextBox::setMaxLength(int length)
{
    m_maxLength = length;
    setText(m_text);
}

void MultiLineTextBox::documentChanged()
{
    QString now = document()->toRawText();
    if (now == m_shown)
        return;
    // The edit is what lies between the part both texts begin with and the part both
    // end with; outside it the text stays exactly as it was.
    const qsizetype common = std::min(now.size(), m_shown.size());
    qsizetype head = 0;
    while (head < common && now[head] == m_shown[head])
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && now[now.size() - 1 - tail] == m_shown[m_shown.size() - 1 - tail])
        ++tail;
    const qsizetype headEnd = indexOfPosition(m_text, head);
    const qsizetype tailStart = indexOfPosition(m_text, m_shown.size() - tail);
    m_text = m_text.left(headEnd) +
             fromShown(QStringView(now).sliced(head, now.size() - head - tail)) +
             m_text.sliced(tailStart);
    m_shown = std::move(now);
    // The edit is laid out already; a run that it made long grew by one key or one paste.
    wrapAnywhere(holdsALongUnbrokenRun(m_shown));
    Q_EMIT Change();
}

void MultiLineTextBox::wrapAnywhere(bool anywhere)
{
    const QTextOption::WrapMode mode =
        anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

qsizetype MultiLineTextBox::room() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype selected = indexOfPosition(m_text, cursor.selectionEnd()) -
                               indexOfPosition(m_text, cursor.selectionStart());
    return std::max<qsizetype>(0, m_maxLength - (m_text.size() - selected));
}

void MultiLineTextBox::keyPressEvent(QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Paste)) {
        const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const QString typed = event->text();
        const qsizetype adds =
            newLine ? 1 : (!typed.isEmpty() && typed[0].isPrint() ? typed.size() : 0);
        if (adds > room()) {
            // A full box takes nothing more, as a full one-line box does.
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    const qsizetype fits = room();
    if (event->commitString().size() <= fits) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(fits), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->accept();
}

void MultiLineTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // Each break becomes one line feed, the one character the document keeps of it.
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    insertPlainText(text.left(room()));
}

} // namespace platform
