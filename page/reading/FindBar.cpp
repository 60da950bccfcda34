/*
 * A find line shown under the page, working in one of two modes. In page mode, typing and Enter
 * call find, which asks the page to find the text; the page answers through findTextFinished into
 * showResult, which fills the count label. In course mode, typing searches nothing: Enter emits
 * CourseSearchAsked with the trimmed text, and the answer comes back through SetCourseStatus.
 * setMode is where the mode changes, and each change takes the marks off the page and clears the
 * count. page_ is a QPointer, so a page deleted elsewhere leaves it null, and find then does
 * nothing.
 */
#include "FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineFindTextResult>

using namespace Qt::StringLiterals;

namespace {

// The button belongs to parent and takes its icon from parent's style, so parent must not be null.
QToolButton *toolButton(QStyle::StandardPixmap icon, const QString &name, const QString &tip,
                        QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
    button->setAccessibleName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // The field keeps the keyboard: Enter, Shift+Enter and Esc do what the
    // buttons do.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
    , label_(new QLabel(u"&Найти:"_s, this))
    , scope_(new QLabel(u"Во всём курсе"_s, this))
    , field_(new QLineEdit(this))
    , previous_(toolButton(QStyle::SP_ArrowUp, u"Предыдущее совпадение"_s,
                           u"Предыдущее совпадение (Shift+Enter)"_s, this))
    , next_(toolButton(QStyle::SP_ArrowDown, u"Следующее совпадение"_s,
                       u"Следующее совпадение (Enter)"_s, this))
    , count_(new QLabel(this))
    , courseMode_(new QToolButton(this))
    , close_(toolButton(QStyle::SP_TitleBarCloseButton, u"Закрыть поиск"_s,
                        u"Закрыть поиск (Esc)"_s, this))
{
    setObjectName(u"FindBar"_s);
    setAccessibleName(u"Поиск на странице"_s);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    // With the ampersand in the label's text, Alt and that letter move the keyboard into the
    // field.
    label_->setBuddy(field_);
    scope_->setObjectName(u"FindScope"_s);
    QFont bold = scope_->font();
    bold.setBold(true);
    scope_->setFont(bold);
    // mode_ starts as Page, and setMode returns at once when the mode is unchanged, so the
    // page-mode look has to be set here.
    scope_->hide();
    // Says which way it switches; its checked state says where the line looks.
    courseMode_->setText(u"По курсу"_s);
    courseMode_->setCheckable(true);
    courseMode_->setAccessibleName(u"Искать во всём курсе"_s);
    courseMode_->setToolTip(u"Искать во всём курсе (Ctrl+Shift+F) или на этой странице (Ctrl+F)"_s);
    courseMode_->setAutoRaise(true);
    courseMode_->setFocusPolicy(Qt::NoFocus);
    field_->setAccessibleName(u"Текст для поиска"_s);
    field_->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    // Enter key presses reach eventFilter before the line edit handles them.
    field_->installEventFilter(this);
    // Its text, "2 из 5", is what a screen reader should say, so it keeps
    // that as its name.
    count_->setAccessibleDescription(u"Найденные совпадения"_s);
    // Wide enough for three-digit counts, so the row does not shift as the count changes.
    count_->setMinimumWidth(fontMetrics().horizontalAdvance(u"000 из 000"_s));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 3, 3);
    row->setSpacing(4);
    row->addWidget(label_);
    row->addWidget(scope_);
    row->addWidget(field_);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(count_);
    row->addWidget(courseMode_);
    row->addStretch();
    row->addWidget(close_);

    // Each edit searches the page at once. In course mode nothing runs until Enter.
    connect(field_, &QLineEdit::textChanged, this, [this] {
        if (mode_ == Mode::Page)
            find();
    });
    connect(courseMode_, &QToolButton::toggled, this,
            [this](bool course) { setMode(course ? Mode::Course : Mode::Page); });
    connect(previous_, &QToolButton::clicked, this, [this] { find(QWebEnginePage::FindBackward); });
    connect(next_, &QToolButton::clicked, this, [this] { find(); });
    connect(close_, &QToolButton::clicked, this, &FindBar::Close);
    // WidgetWithChildrenShortcut makes Esc work only while the focus is in the bar or one of its
    // children.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::Close);

    hide();
}

void FindBar::SetPage(QWebEnginePage *page)
{
    // Drops every connection from the old page to the bar, so its late results and loads no longer
    // reach it.
    if (page_)
        disconnect(page_, nullptr, this, nullptr);
    page_ = page;
    count_->clear();
    connect(page_, &QWebEnginePage::findTextFinished, this, &FindBar::showResult);
    // A new document arrives without marks. Only an open bar in page mode looks again.
    connect(page_, &QWebEnginePage::loadFinished, this, [this] {
        if (!isHidden() && mode_ == Mode::Page)
            find();
    });
}

void FindBar::Open()
{
    // Read before show(), which clears the hidden state.
    const bool wasHidden = isHidden();
    // Whether it was hidden or open in course mode, exactly one find follows with the field's
    // text: from setMode when the bar was open, or from below when it was hidden.
    setMode(Mode::Page);
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    // Marks were taken off when the bar closed; the same text marks them again.
    if (wasHidden && !field_->text().isEmpty())
        find();
}

void FindBar::OpenForCourse()
{
    setMode(Mode::Course);
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void FindBar::ShowForPage(const QString &text)
{
    setMode(Mode::Page);
    show();
    // The marks come once the page is in: its loadFinished looks again.
    const QSignalBlocker quiet(field_);
    field_->setText(text);
}

void FindBar::ShowForCourse(const QString &text, const QString &status)
{
    setMode(Mode::Course);
    show();
    field_->setText(text);
    SetCourseStatus(status);
}

void FindBar::SetCourseStatus(const QString &text)
{
    // A late course status is dropped in page mode, so it cannot overwrite the page's count.
    if (mode_ != Mode::Course)
        return;
    count_->setText(text);
    // Heard with the field, where the student typed the query.
    field_->setAccessibleDescription(text);
}

void FindBar::setMode(Mode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    const bool course = mode == Mode::Course;
    {
        // Keeps toggled from calling back into setMode while the mode is set from code.
        const QSignalBlocker quiet(courseMode_);
        courseMode_->setChecked(course);
    }
    scope_->setVisible(course);
    previous_->setVisible(!course);
    next_->setVisible(!course);
    setAccessibleName(course ? u"Поиск по курсу"_s : u"Поиск на странице"_s);
    field_->setAccessibleName(course ? u"Что найти в курсе"_s : u"Текст для поиска"_s);
    field_->setAccessibleDescription(QString());
    count_->clear();
    // An empty search takes the marks of the previous mode off the page.
    if (page_)
        page_->findText(QString());
    if (!course && !isHidden() && !field_->text().isEmpty())
        find();
}

void FindBar::Close()
{
    // A second Close, from both Esc and the button, emits Closed only once.
    if (isHidden())
        return;
    hide();
    count_->clear();
    if (page_)
        page_->findText(QString());
    emit Closed();
}

void FindBar::find(QWebEnginePage::FindFlags flags)
{
    if (!page_)
        return;
    // An empty text takes the marks off and reports nothing.
    if (field_->text().isEmpty())
        count_->clear();
    // Empty text is still sent, which clears the marks; showResult ignores what comes back.
    page_->findText(field_->text(), flags);
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    // Results that arrive after the field was cleared or the mode changed to course are ignored.
    if (field_->text().isEmpty() || mode_ == Mode::Course)
        return;
    // activeMatch 2 of numberOfMatches 5 gives the text with 2 and 5.
    if (result.numberOfMatches() == 0)
        count_->setText(u"Не найдено"_s);
    else
        count_->setText(u"%1 из %2"_s.arg(result.activeMatch()).arg(result.numberOfMatches()));
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Covers both the main Return key and the keypad's Enter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (mode_ == Mode::Course) {
                // A query of blanks asks for nothing, but the key is still consumed.
                if (!field_->text().trimmed().isEmpty())
                    emit CourseSearchAsked(field_->text().trimmed());
                return true;
            }
            // Returning true keeps the line edit from also acting on the key.
            find(key->modifiers() & Qt::ShiftModifier ? QWebEnginePage::FindBackward
                                                      : QWebEnginePage::FindFlags());
            return true;
        }
    }
    return false;
}
