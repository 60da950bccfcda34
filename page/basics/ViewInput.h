#pragma once

class QObject;
class QWebEngineView;

// The user's input to the page view, watched once for all who need it. The
// view draws each page in a child widget it makes anew for every page
// object, and the user's mouse, wheel and keys reach that child, not the
// view. Installs filter on the view's child widgets, those there now and
// those it makes later, for as long as filter lives.
void WatchViewInput(QWebEngineView *view, QObject *filter);
