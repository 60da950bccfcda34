#include "ModalPageDialog.h"

#include "PageScript.h"
#include "ScriptAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// A page too busy to say its returnValue does not keep the dialog open.
constexpr int ReturnValueWaitMs = 2000;

// Internet Explorer's size when the page asked for none.
constexpr QSize DefaultSize(600, 400);

// "dialogWidth:400px; dialogHeight:20em; resizable:yes", as IE read it.
int featureLength(const QString &features, QStringView name, int fallback)
{
    const QRegularExpression pattern(u"(?:^|;)\\s*%1\\s*[:=]\\s*(\\d+)(px|em)?"_s.arg(name),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(features);
    if (!match.hasMatch())
        return fallback;
    const int value = match.captured(1).toInt() * (match.captured(2).toLower() == "em"_L1 ? 16 : 1);
    return qBound(200, value, 4000);
}

} // namespace

ModalPageDialog::ModalPageDialog(QWebEnginePage *page, const QString &request, QWidget *parent)
    : QDialog(parent)
    , view_(new QWebEngineView(this))
{
    page->setParent(view_);
    const QJsonObject asked = QJsonDocument::fromJson(request.toUtf8()).object();
    const QUrl url(asked.value("url"_L1).toString());
    // Only a file of the course; the boundary decides which.
    if (!url.isValid() || !url.isLocalFile())
        return;
    const QString features = asked.value("features"_L1).toString();
    QString arguments = asked.value("args"_L1).toString();
    if (QJsonDocument::fromJson(u"[%1]"_s.arg(arguments).toUtf8()).isNull())
        arguments = u"null"_s;

    page_ = page;
    QWebEngineScript given;
    given.setName(u"talverin-dialog-arguments"_s);
    given.setInjectionPoint(QWebEngineScript::DocumentCreation);
    given.setWorldId(QWebEngineScript::MainWorld);
    // Valid JSON, checked above, is a valid script expression.
    given.setSourceCode(u"window.dialogArguments = %1;"_s.arg(arguments));
    page_->scripts().insert(given);
    view_->setPage(page_);
    connect(page_, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(page_, &QWebEnginePage::windowCloseRequested, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(featureLength(features, u"dialogWidth", DefaultSize.width()),
           featureLength(features, u"dialogHeight", DefaultSize.height()));
    setSizeGripEnabled(true);
    page_->load(url);
    view_->setFocus();
}

// The view goes first, with the page it holds, and the page's profile with it.
ModalPageDialog::~ModalPageDialog()
{
    delete view_;
}

// The opener gets the returnValue however the dialog closed, as in IE.
void ModalPageDialog::done(int result)
{
    if (!isVisible())
        return;
    if (!page_ || collecting_) {
        QDialog::done(result);
        return;
    }
    collecting_ = true;
    QTimer::singleShot(ReturnValueWaitMs, this, [this, result] {
        if (isVisible())
            QDialog::done(result);
    });
    static const QString returnValue = ScriptFile(u"return-value.js"_s);
    page_->runJavaScript(
        returnValue, QWebEngineScript::MainWorld,
        ScriptAnswer(this, [result](ModalPageDialog &dialog, const QVariant &value) {
            if (!dialog.isVisible())
                return;
            dialog.returnValue_ = value.toString();
            dialog.QDialog::done(result);
        }));
}
