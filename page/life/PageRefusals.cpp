#include "PageRefusals.h"

#include "OnScreen.h"
#include "PageNotes.h"

#include <QLabel>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

// How long a refusal stays under the page.
constexpr int LineShownMs = 10000;

} // namespace

PageRefusals::PageRefusals(QWidget *area)
    : QObject(area)
    , area_(area)
    , line_(new QLabel(area))
{
    line_->setObjectName(u"PageRefusal"_s);
    line_->setAccessibleName(u"Сообщение о запрете"_s);
    line_->setTextFormat(Qt::PlainText);
    line_->setWordWrap(true);
    line_->setMargin(6);
    line_->setFrameShape(QFrame::StyledPanel);
    line_->hide();
    hideLine_.setSingleShot(true);
    hideLine_.setInterval(LineShownMs);
    connect(&hideLine_, &QTimer::timeout, line_, &QWidget::hide);
}

void PageRefusals::Tell(const QString &text)
{
    line_->setText(text);
    line_->show();
    hideLine_.start();
}

void PageRefusals::TellFileRefused(const QString &text)
{
    if (box_)
        return;
    if (!OnScreen(area_->window())) {
        held_ = text;
        return;
    }
    // A page that began offering files behind another window goes on by
    // itself; a box for its next file would open under the line that has
    // just told of them.
    if (heldTold_) {
        Tell(text);
        return;
    }
    // Opened, not run: a loop of its own would nest inside the engine's request.
    auto *box = new QMessageBox(QMessageBox::Information, PageNotes::DialogTitle(), text,
                                QMessageBox::Ok, area_->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box_ = box;
    box->open();
}

void PageRefusals::CloseBox()
{
    if (box_)
        box_->close();
}

void PageRefusals::Forget()
{
    line_->hide();
    CloseBox();
    held_.clear();
    heldTold_ = false;
}

void PageRefusals::WindowGone()
{
    if (!box_)
        return;
    held_ = box_->text();
    box_->close();
}

void PageRefusals::WindowBack(bool noteShown)
{
    if (!held_.isEmpty() && !noteShown) {
        Tell(held_);
        heldTold_ = true;
    }
    held_.clear();
}
