#pragma once

#include "ui_Unit2.h"

#include <QByteArray>
#include <QDialog>
#include <QTimer>

// The splash window: the practicum's title picture, shown modally during
// start-up until it is clicked. After two seconds a hint asks for the click.
class TForm2 final : public QDialog, private Ui::TForm2
{
    Q_OBJECT

public:
    // picture: JPEG data of the title picture; the program's own by default.
    explicit TForm2(QWidget *parent = nullptr, const QByteArray &picture = TitlePicture());
    Q_DISABLE_COPY_MOVE(TForm2)

    static QByteArray TitlePicture();

    // Shows this window modally; returns when it has been dismissed.
    void FormCreate();

    void Timer1Timer();
    void Image1Click();
    void Label1Click();

    QLabel *Picture() const { return Image1; }
    QLabel *Hint() const { return Label1; }
    QTimer *HintTimer() { return &Timer1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPicture(const QByteArray &picture);

    QTimer Timer1;
    QObject *pressed_ = nullptr;
};

extern TForm2 *Form2;
