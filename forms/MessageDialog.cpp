#include "MessageDialog.h"

#include "TitleBar.h"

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
    box.exec();
}
