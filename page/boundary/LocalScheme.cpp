#include "LocalScheme.h"

#include <QWebEngineUrlScheme>

namespace LocalScheme {

void Register(const char *name)
{
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // A course page is a file, of an origin of its own: only a local scheme
    // open to other origins takes its request, and its page reaches the
    // course's files as a file did.
    scheme.setFlags(QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::LocalScheme
                    | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool IsRegistered(const char *name)
{
    return QWebEngineUrlScheme::schemeByName(name).name() == name;
}

} // namespace LocalScheme
