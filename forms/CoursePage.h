#pragma once

#include <QWebEnginePage>

// One course page as the page area loads it. Each page shown gets a page
// object of its own, so whatever a page did, the next one starts afresh.
class CoursePage final : public QWebEnginePage
{
    Q_OBJECT

public:
    CoursePage(QWebEngineProfile *profile, QObject *parent);
    Q_DISABLE_COPY_MOVE(CoursePage)
};
