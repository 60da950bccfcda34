/*
 * A find-in-page bar: a field, previous and next buttons, a match count and a close button, all
 * sending their work through find(), which asks the page given by SetPage to search. The page
 * answers later through findTextFinished, and showResult turns that answer into the count. Find
 * does nothing until SetPage has been called. Close hides the bar and clears the highlights by
 * searching for an empty text.
 */
#include "FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineFindTextResult>

using namespace Qt::StringLiterals;

namespace {

// Builds an auto-raised button with one of the style's standard icons; parent must not be null,
// since its style supplies the icon.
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
    , field_(new QLineEdit(this))
    , previous_(toolButton(QStyle::SP_ArrowUp, u"Предыдущее совпадение"_s,
                           u"Предыдущее совпадение (Shift+Enter)"_s, this))
    , next_(toolButton(QStyle::SP_ArrowDown, u"Следующее совпадение"_s,
                       u"Следующее совпадение (Enter)"_s, this))
    , count_(new QLabel(this))
    , close_(toolButton(QStyle::SP_TitleBarCloseButton, u"Закрыть поиск"_s,
                        u"Закрыть поиск (Esc)"_s, this))
{
    setObjectName(u"FindBar"_s);
    setAccessibleName(u"Поиск на странице"_s);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *label = new QLabel(u"&Найти:"_s, this);
    label->setBuddy(field_);
    field_->setAccessibleName(u"Текст для поиска"_s);
    field_->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    field_->installEventFilter(this);
    // Its text, "2 из 5", is what a screen reader should say, so it keeps
    // that as its name.
    count_->setAccessibleDescription(u"Найденные совпадения"_s);
    count_->setMinimumWidth(fontMetrics().horizontalAdvance(u"000 из 000"_s));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 3, 3);
    row->setSpacing(4);
    row->addWidget(label);
    row->addWidget(field_);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(count_);
    row->addStretch();
    row->addWidget(close_);

    // Each edit searches forward again from scratch, including an edit that empties the field,
    // which takes the marks off the page.
    connect(field_, &QLineEdit::textChanged, this, [this] { find(); });
    connect(previous_, &QToolButton::clicked, this, [this] { find(QWebEnginePage::FindBackward); });
    connect(next_, &QToolButton::clicked, this, [this] { find(); });
    connect(close_, &QToolButton::clicked, this, &FindBar::Close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc fires while the focus is anywhere inside the bar, the field included, but not elsewhere
    // in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::Close);

    hide();
}

void FindBar::SetPage(QWebEnginePage *page)
{
    // Drops every connection from the previous page, so its late results and loads no longer reach
    // this bar.
    if (page_)
        disconnect(page_, nullptr, this, nullptr);
    page_ = page;
    count_->clear();
    connect(page_, &QWebEnginePage::findTextFinished, this, &FindBar::showResult);
    connect(page_, &QWebEnginePage::loadFinished, this, [this] {
        if (isVisible())
            find();
    });
}

void FindBar::Open()
{
    // Read before show(), which would otherwise make it false.
    const bool wasHidden = isHidden();
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    // Marks were taken off when the bar closed; the same text marks them again.
    if (wasHidden && !field_->text().isEmpty())
        find();
}

void FindBar::Close()
{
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
    page_->findText(field_->text(), flags);
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    // A result that arrives after the field was emptied is dropped, so the label stays blank.
    if (field_->text().isEmpty())
        return;
    if (result.numberOfMatches() == 0)
        count_->setText(u"Не найдено"_s);
    else
        count_->setText(u"%1 из %2"_s.arg(result.activeMatch()).arg(result.numberOfMatches()));
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Enter is the keypad key and Key_Return the main one; both search.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers() & Qt::ShiftModifier ? QWebEnginePage::FindBackward
                                                      : QWebEnginePage::FindFlags());
            // Consuming the key keeps the line edit from acting on it as well.
            return true;
        }
    }
    return false;
}
