#include "RadioGroup.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , buttons_(new QButtonGroup(this))
    , options_(new QWidget(this))
{
    buttons_->setExclusive(true);
    // The options sit in a plain container, not in the frame itself: Qt
    // makes a frame's title the label of every option directly inside it,
    // and a screen reader then reads the question before each option as
    // well as once as the frame's name on the way in.
    (new QVBoxLayout(this))->addWidget(options_);
    (new QVBoxLayout(options_))->setContentsMargins(QMargins());
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit ItemIndexChanged(id);
    });
}

void TRadioGroup::SetCaption(const QString &caption)
{
    caption_ = caption;
    setAccessibleName(caption_);
    showTexts();
}

void TRadioGroup::SetItems(const QStringList &items)
{
    const QList<QAbstractButton *> old = buttons_->buttons();
    for (QAbstractButton *button : old) {
        buttons_->removeButton(button);
        delete button;
    }
    items_ = items;
    for (qsizetype index = 0; index < items_.size(); ++index) {
        auto *button = new QRadioButton(options_);
        // Every option gets an equal share of the height, its circle and
        // text centred in it, so groups with 2 or 4 options look alike.
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        button->installEventFilter(this);
        buttons_->addButton(button, int(index));
        options_->layout()->addWidget(button);
    }
    showTexts();
}

int TRadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == ItemIndex())
        return;
    if (QAbstractButton *button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last button.
    buttons_->setExclusive(false);
    if (QAbstractButton *checked = buttons_->checkedButton())
        checked->setChecked(false);
    buttons_->setExclusive(true);
    emit ItemIndexChanged(-1);
}

void TRadioGroup::SetRightToLeftReading(bool on)
{
    rightToLeftReading_ = on;
    showTexts();
}

QRadioButton *TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton *>(buttons_->button(index));
}

bool TRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (event->type() != QEvent::KeyPress || !button || buttons_->id(button) < 0)
        return QGroupBox::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        return false;
    }
    // Qt's own buttons move the focus only, and choose only when the option
    // left was chosen: a student answering with the arrows would see the
    // focus move over options that stay unchosen.
    const int target = optionAfter(buttons_->id(button), step);
    if (target >= 0) {
        // Chosen before it takes the focus, so that a screen reader
        // announces it once, with its new state.
        Button(target)->click();
        Button(target)->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;
}

int TRadioGroup::optionAfter(int from, int step) const
{
    const int count = int(items_.size());
    for (int tried = 1; tried <= count; ++tried) {
        const int index = ((from + step * tried) % count + count) % count;
        const QRadioButton *button = Button(index);
        if (button->isEnabled() && button->isVisibleTo(this))
            return index;
    }
    return -1;
}

QString TRadioGroup::shown(const QString &text) const
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    if (!rightToLeftReading_)
        return escaped;
    // A right-to-left embedding changes the reading order only: the widget
    // keeps its left-to-right layout, so the alignment stays on the left.
    return QChar(0x202B) + escaped + QChar(0x202C);
}

void TRadioGroup::showTexts()
{
    setTitle(shown(caption_));
    for (qsizetype index = 0; index < items_.size(); ++index) {
        QRadioButton *button = Button(int(index));
        button->setText(shown(items_[index]));
        button->setAccessibleName(items_[index]);
    }
}
