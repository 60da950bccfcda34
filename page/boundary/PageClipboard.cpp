#include "PageClipboard.h"

#include "ViewInput.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// A copy shortcut or menu entry writes at once; a page's write far later is
// its own.
constexpr qint64 UserCopyMs = 1500;

// What is kept and put back: the text kinds. A picture another program left
// there is not read on every change of the clipboard; after a page's write it
// is cleared rather than left as the page's text.
const QStringList KeptFormats = {u"text/plain"_s, u"text/html"_s, u"text/uri-list"_s};

} // namespace

PageClipboard::PageClipboard(QWebEngineView *view)
    : QObject(view)
    , view_(view)
{
    WatchViewInput(view_, this);
    QClipboard *clipboard = QApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, &PageClipboard::changed);
    kept_ = std::make_unique<QMimeData>();
    if (const QMimeData *data = clipboard->mimeData()) {
        for (const QString &format : KeptFormats) {
            if (data->hasFormat(format))
                kept_->setData(format, data->data(format));
        }
    }
}

PageClipboard::~PageClipboard() = default;

bool PageClipboard::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && event->spontaneous()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut))
            userCopied_.start();
    }
    return false;
}

bool PageClipboard::isKept(const QMimeData &data) const
{
    for (const QString &format : KeptFormats) {
        if (data.hasFormat(format) != kept_->hasFormat(format)
            || (data.hasFormat(format) && data.data(format) != kept_->data(format)))
            return false;
    }
    return true;
}

void PageClipboard::changed()
{
    QClipboard *clipboard = QApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    if (!data || isKept(*data))
        return;
    QWidget *focused = QApplication::focusWidget();
    const bool byPage = clipboard->ownsClipboard() && focused && view_->isAncestorOf(focused)
        && !(userCopied_.isValid() && userCopied_.elapsed() <= UserCopyMs);
    if (!byPage) {
        // Another program's, the user's own, or another window's of this one.
        auto kept = std::make_unique<QMimeData>();
        for (const QString &format : KeptFormats) {
            if (data->hasFormat(format))
                kept->setData(format, data->data(format));
        }
        kept_ = std::move(kept);
        return;
    }
    auto back = std::make_unique<QMimeData>();
    for (const QString &format : KeptFormats) {
        if (kept_->hasFormat(format))
            back->setData(format, kept_->data(format));
    }
    // Emits dataChanged again, with what is kept.
    clipboard->setMimeData(back.release());
    emit Refused();
}
