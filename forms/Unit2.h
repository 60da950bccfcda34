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
    // Shows the program's own title picture, drawn for the screen's density.
    explicit TForm2(QWidget *parent = nullptr);
    // picture: JPEG data drawn with pictureScale screen pixels per window pixel.
    TForm2(QWidget *parent, const QByteArray &picture, int pictureScale = 1);
    Q_DISABLE_COPY_MOVE(TForm2)

    // The title picture is shipped at scale 1 (800 × 600) and 2 (1600 × 1200).
    static QByteArray TitlePicture(int scale = 1);
    // The shipped scale that looks best at a screen's device pixel ratio.
    static int TitleScaleFor(qreal devicePixelRatio);

    // Shows this window modally; returns when it has been dismissed, at once
    // if it was shown ahead of its turn and dismissed before it.
    void FormCreate();

    void Timer1Timer();
    void Image1Click();
    void Label1Click();

    QLabel *Picture() const { return Image1; }
    QLabel *Hint() const { return Label1; }
    QTimer *HintTimer() { return &Timer1; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setUpDesign();
    void showPicture(const QByteArray &picture, int scale);

    QTimer Timer1;
    QObject *pressed_ = nullptr;
    bool dismissed_ = false;
};

extern TForm2 *Form2;
