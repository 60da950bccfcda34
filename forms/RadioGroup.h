#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled frame of mutually exclusive options, stacked in one column and
// spread evenly over the height below the title. ItemIndex is -1 until an
// option is chosen; the user can change the choice but never undo it.
//
// The arrow keys choose the option they move to, Up and Left the one before,
// Down and Right the one after, turning round at the ends; Space chooses the
// focused option. They never leave the group.
class TRadioGroup final : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex NOTIFY ItemIndexChanged)
    Q_PROPERTY(bool RightToLeftReading READ RightToLeftReading WRITE SetRightToLeftReading)

public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption);

    QStringList Items() const { return items_; }
    void SetItems(const QStringList &items);

    int ItemIndex() const;
    void SetItemIndex(int index); // -1 clears the choice; only code can do that

    // Texts are read right to left while they stay aligned to the left.
    bool RightToLeftReading() const { return rightToLeftReading_; }
    void SetRightToLeftReading(bool on);

    QRadioButton *Button(int index) const;

signals:
    void ItemIndexChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The option an arrow key moves to from the given one, or -1.
    int optionAfter(int from, int step) const;
    QString shown(const QString &text) const;
    void showTexts();

    QString caption_;
    QStringList items_;
    bool rightToLeftReading_ = false;
    QButtonGroup *buttons_;
    QWidget *options_;
};
