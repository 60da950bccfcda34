#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <memory>

class QMimeData;
class QWebEngineView;

// The clipboard, which only the user's own copy changes. A page writes the
// clipboard only when the user copies: Ctrl+C, Ctrl+Insert,
// Ctrl+X or Shift+Delete in the page, or Copy or Cut in the page's menu, a
// moment before. The engine lets a page's script copy on any click of the
// user's; such a write, made while the page has the keyboard, is undone and
// the text the clipboard held before is put back.
class PageClipboard final : public QObject
{
    Q_OBJECT

public:
    explicit PageClipboard(QWebEngineView *view);
    ~PageClipboard() override;
    Q_DISABLE_COPY_MOVE(PageClipboard)

    // The user chose Copy or Cut in the page's menu.
    void UserCopies() { userCopied_.start(); }

signals:
    // A page's write was undone.
    void Refused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed();
    bool isKept(const QMimeData &data) const;

    QWebEngineView *view_;
    QElapsedTimer userCopied_;
    std::unique_ptr<QMimeData> kept_; // the clipboard's text as the user last left it
};
