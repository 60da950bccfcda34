#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , buttons_(new QButtonGroup(this))
{
    buttons_->setExclusive(true);
    new QVBoxLayout(this);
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
        auto *button = new QRadioButton(this);
        // Every option gets an equal share of the height, its circle and
        // text centred in it, so groups with 2 or 4 options look alike.
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        buttons_->addButton(button, int(index));
        layout()->addWidget(button);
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
