/*
 * Registers this program's own scheme with the engine, and serves its requests by passing each
 * GET's decoded path, with the job, to the CoursePage the view shows. A request of any other
 * method, or one made while the view shows some other kind of page, is denied.
 */
#include "ModalPageHandler.h"

#include "CoursePage.h"

#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

constexpr char SchemeName[] = "talverin-modal";

} // namespace

void ModalPageHandler::RegisterScheme()
{
    QWebEngineUrlScheme scheme(SchemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // A course page is a file, of an origin of its own: only a local scheme
    // open to other origins takes its request.
    scheme.setFlags(QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::LocalScheme
                    | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QByteArray ModalPageHandler::Scheme()
{
    return SchemeName;
}

bool ModalPageHandler::IsRegistered()
{
    // A name that was never registered gives back a scheme of another name, so comparing the names
    // tells whether registration ran.
    return QWebEngineUrlScheme::schemeByName(SchemeName).name() == SchemeName;
}

ModalPageHandler::ModalPageHandler(QWebEngineView *view, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , view_(view)
{}

void ModalPageHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    auto *opener = qobject_cast<CoursePage *>(view_->page());
    if (!opener || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QUrl url = job->requestUrl();
    // The path is taken fully encoded and then decoded once as UTF-8, so that "/a%20b.htm" reaches
    // ShowModalPage as "/a b.htm".
    opener->ShowModalPage(QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()), job);
}
