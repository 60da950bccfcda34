#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;

// The line under the page for finding text in it, or in the whole course. It
// stays hidden until the student asks for it, so the window looks as designed
// until then. On the page it finds as the student types, Enter and
// Shift+Enter go to the next and the previous match; in the course, Enter
// asks for the search, and the line says what came of it. Esc closes it.
class FindBar final : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { Page, Course };

    explicit FindBar(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FindBar)

    Mode CurrentMode() const { return mode_; }

    // The page searched from now on. While the bar is open, the text is
    // looked for again once that page has loaded.
    void SetPage(QWebEnginePage *page);

    // Shows the bar with the keyboard in its field, the text there selected:
    // for the page, and for the whole course.
    void Open();
    void OpenForCourse();
    // Shows the bar for the page with text in its field, looked for on the
    // page once it has loaded, the keyboard left where it is.
    void ShowForPage(const QString &text);

    // Shows the bar for the course with text in its field and status beside
    // it, the keyboard left where it is.
    void ShowForCourse(const QString &text, const QString &status);

    // What the course search came to, in place of the page's count.
    void SetCourseStatus(const QString &text);

    // Hides the bar and takes the marks of the matches off the page.
    void Close();

    QLineEdit *Field() const { return field_; }
    QLabel *Count() const { return count_; }

signals:
    // The bar was closed; the page should have the focus again.
    void Closed();
    // The student asked to search the course for query.
    void CourseSearchAsked(const QString &query);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(QWebEnginePage::FindFlags flags = {});
    void showResult(const QWebEngineFindTextResult &result);
    void setMode(Mode mode);

    QPointer<QWebEnginePage> page_;
    Mode mode_ = Mode::Page;
    QLabel *label_;
    QLabel *scope_; // «Во всём курсе», while the course is searched
    QLineEdit *field_;
    QToolButton *previous_;
    QToolButton *next_;
    QLabel *count_;
    QToolButton *courseMode_;
    QToolButton *close_;
};
