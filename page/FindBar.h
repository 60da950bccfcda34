#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;

// The line under the page for finding text in it. It stays hidden until the
// student asks for it, so the window looks as designed until then; it finds
// as the student types, Enter and Shift+Enter go to the next and the previous
// match, and Esc closes it.
class FindBar final : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FindBar)

    // The page searched from now on. While the bar is open, the text is
    // looked for again once that page has loaded.
    void SetPage(QWebEnginePage *page);

    // Shows the bar with the keyboard in its field, the text there selected.
    void Open();

    // Hides the bar and takes the marks of the matches off the page.
    void Close();

    QLineEdit *Field() const { return field_; }
    QLabel *Count() const { return count_; }

signals:
    // The bar was closed; the page should have the focus again.
    void Closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(QWebEnginePage::FindFlags flags = {});
    void showResult(const QWebEngineFindTextResult &result);

    QPointer<QWebEnginePage> page_;
    QLineEdit *field_;
    QToolButton *previous_;
    QToolButton *next_;
    QLabel *count_;
    QToolButton *close_;
};
