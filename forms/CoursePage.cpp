#include "CoursePage.h"

CoursePage::CoursePage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{}
