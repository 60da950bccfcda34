#include "MessageDialog.h"

#include "TitleBar.h"

#include <QAbstractButton>
#include <QMessageBox>

void ShowInformation(QWidget *parent, const QString &text)
{
    // A label breaks lines at line feeds only.
    QString lines = text;
    lines.replace(u'\r', u'\n');
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), lines, QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    TitleBar::RefuseMinimize(&box);
    // The caption and the button keep the design's words whatever language
    // Qt's own texts are in; a screen reader hears them in Russian.
    box.setAccessibleName(QStringLiteral("Информация"));
    QAbstractButton *ok = box.button(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setAccessibleName(QStringLiteral("ОК"));
    // Some desktop themes put an icon on standard buttons; the design's are plain.
    ok->setIcon(QIcon());
    box.exec();
}
