#pragma once

#include <QWebEngineUrlSchemeHandler>

class QWebEngineView;

// Where a page's showModalDialog waits. The page's script asks for an address
// of this scheme with a synchronous request that holds its renderer, as
// Internet Explorer held the page, while the program stays free to show the
// dialog's page in a renderer of its own; the request's answer is the
// dialog page's returnValue. A dialog of the engine's own (a prompt) would
// hold the program's event loop too, and the dialog's page would never load.
class ModalPageHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    // Registers the scheme with the engine: before the application object.
    static void RegisterScheme();
    static QByteArray Scheme();
    // Whether RegisterScheme ran in this process.
    static bool IsRegistered();

    // Asks the page view shows to open each dialog.
    ModalPageHandler(QWebEngineView *view, QObject *parent);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QWebEngineView *view_;
};
