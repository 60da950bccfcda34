#pragma once

#include "CourseReport.h"

#include <QByteArray>
#include <QString>

// The report for a person: one line per finding, grouped by page, a summary
// at the end. Lines end with '\n'.
QString ReportText(const CourseReport &report);

// The same findings for scripts, as a JSON object.
QByteArray ReportJson(const CourseReport &report);

// "12,3 КБ", as the report writes sizes.
QString SizeText(qint64 bytes);
