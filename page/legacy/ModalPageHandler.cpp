/*
 * Passes each GET request of its scheme, with its path, to the page object's opener; any other
 * method is denied.
 */
#include "ModalPageHandler.h"

#include <QUrl>
#include <QWebEngineUrlRequestJob>

#include <utility>

ModalPageHandler::ModalPageHandler(Opener open, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , open_(std::move(open))
{}

void ModalPageHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QUrl url = job->requestUrl();
    // The path, percent-decoded as UTF-8, is the request text.
    open_(QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()), job);
}
