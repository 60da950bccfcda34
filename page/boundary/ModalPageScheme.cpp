#include "ModalPageScheme.h"

#include <QWebEngineUrlScheme>

namespace ModalPageScheme {

namespace {

constexpr char SchemeName[] = "talverin-modal";

} // namespace

void Register()
{
    QWebEngineUrlScheme scheme(SchemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // A course page is a file, of an origin of its own: only a local scheme
    // open to other origins takes its request.
    scheme.setFlags(QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::LocalScheme
                    | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QByteArray Name()
{
    return SchemeName;
}

bool IsRegistered()
{
    return QWebEngineUrlScheme::schemeByName(SchemeName).name() == SchemeName;
}

} // namespace ModalPageScheme
