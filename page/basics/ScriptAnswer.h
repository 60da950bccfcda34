#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <utility>

// A callback for QWebEnginePage::runJavaScript that reaches its receiver only
// while the receiver is whole. The engine answers a script that never
// returned from inside ~QWebEnginePage, with an empty value; by then the
// receiver may be half destroyed, with only a base of it left (a CoursePage is
// a bare QWebEnginePage there, a dialog deleting its page a bare QWidget).
// qobject_cast sees that; a QPointer of the derived type would not.
template<typename Receiver, typename Handler>
auto ScriptAnswer(Receiver *receiver, Handler handler)
{
    return [guard = QPointer<QObject>(receiver),
            handler = std::move(handler)](const QVariant &answer) {
        if (auto *whole = qobject_cast<Receiver *>(guard.data()))
            handler(*whole, answer);
    };
}
