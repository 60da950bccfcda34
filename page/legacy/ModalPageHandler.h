#pragma once

#include <QWebEngineUrlSchemeHandler>

#include <functional>

// Where a page's showModalDialog waits. The page's script asks for an address
// of ModalPageScheme with a synchronous request that holds its renderer, as
// Internet Explorer held the page, while the program stays free to show the
// dialog's page in a renderer of its own; the request's answer is the
// dialog page's returnValue. A dialog of the engine's own (a prompt) would
// hold the program's event loop too, and the dialog's page would never load.
class ModalPageHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    // What the page object that asked does with a request: the script's
    // {url, args, features}, and the job its script waits on.
    using Opener = std::function<void(const QString &request, QWebEngineUrlRequestJob *job)>;

    // One for each page object, in its profile: a request names its opener
    // by the profile it comes through.
    ModalPageHandler(Opener open, QObject *parent);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    Opener open_;
};
