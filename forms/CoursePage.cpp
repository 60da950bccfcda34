/*
 * A web page whose menu actions carry Russian texts and whose script dialogs are Qt boxes. Those
 * boxes are titled PageNotes::DialogTitle, show the page's text as plain text, and are modal over
 * the window of the view showing the page. Each dialog runs its own modal loop inside the engine's
 * callback, and the script waits for its return value.
 */
#include "CoursePage.h"

#include "PageNotes.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

const QString OkText = u"ОК"_s;
const QString CancelText = u"Отмена"_s;

// The engine's own texts for these are English unless a translation happens
// to be loaded; the page's menu shows them.
void nameActions(QWebEnginePage &page)
{
    const std::pair<QWebEnginePage::WebAction, QString> names[] = {
        {QWebEnginePage::Back, u"Назад"_s},
        {QWebEnginePage::Forward, u"Вперёд"_s},
        {QWebEnginePage::Reload, u"Обновить"_s},
        {QWebEnginePage::Cut, u"Вырезать"_s},
        {QWebEnginePage::Copy, u"Копировать"_s},
        {QWebEnginePage::Paste, u"Вставить"_s},
        {QWebEnginePage::SelectAll, u"Выделить всё"_s},
    };
    // action() yields the page's own QAction for each web action, so the new text reaches every
    // menu that uses it.
    for (const auto &[action, text] : names)
        page.action(action)->setText(text);
}

} // namespace

CoursePage::CoursePage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    nameActions(*this);
}

QWidget *CoursePage::dialogParent() const
{
    QWebEngineView *view = QWebEngineView::forPage(this);
    // With no view showing the page, the dialogs get no parent and are not modal over any
    // particular window.
    return view ? view->window() : nullptr;
}

void CoursePage::javaScriptAlert(const QUrl &, const QString &msg)
{
    QMessageBox box(QMessageBox::Information, PageNotes::DialogTitle(), msg, QMessageBox::NoButton,
                    dialogParent());
    box.setTextFormat(Qt::PlainText);
    // The single button is also the escape button, so Escape dismisses the alert the same way OK
    // does.
    box.setEscapeButton(box.addButton(OkText, QMessageBox::AcceptRole));
    box.exec();
}

bool CoursePage::javaScriptConfirm(const QUrl &, const QString &msg)
{
    QMessageBox box(QMessageBox::Question, PageNotes::DialogTitle(), msg, QMessageBox::NoButton,
                    dialogParent());
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(OkText, QMessageBox::AcceptRole);
    // Escape counts as Cancel, and Enter presses OK because it is the default button.
    box.setEscapeButton(box.addButton(CancelText, QMessageBox::RejectRole));
    box.setDefaultButton(ok);
    box.exec();
    // Only OK gives true. Escape or closing the box reports the cancel button and gives false.
    return box.clickedButton() == ok;
}

bool CoursePage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue,
                                  QString *result)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(PageNotes::DialogTitle());
    dialog.setLabelText(msg);
    // A page's text is shown as it is, never as markup.
    if (auto *label = dialog.findChild<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(defaultValue);
    dialog.setOkButtonText(OkText);
    dialog.setCancelButtonText(CancelText);
    // A cancelled prompt leaves result untouched and tells the script that nothing was entered.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *result = dialog.textValue();
    return true;
}
