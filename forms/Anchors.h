#pragma once

#include <QList>
#include <QObject>

class QWidget;

// Keeps child widgets anchored to the edges of their parent as it resizes.
// A widget anchored to an edge keeps the distance to that edge it had when it
// was attached; anchored to both opposite edges, it stretches. Left and top
// anchors keep a widget in place, as in the designs.
class Anchors final : public QObject
{
    Q_OBJECT

public:
    explicit Anchors(QWidget *parent);

    void Attach(QWidget *child, Qt::Edges anchors);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Anchored
    {
        QWidget *widget;
        Qt::Edges anchors;
        int rightMargin;
        int bottomMargin;
    };

    void apply(const Anchored &anchored) const;

    QWidget *parent_;
    QList<Anchored> anchored_;
};
