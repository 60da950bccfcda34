#pragma once

#include "CourseReport.h"

#include <QString>

// Reads the course in folder (the folder that holds htm/) and every course
// page its section pages lead to; writes nothing.
CourseReport CheckCourse(const QString &folder);
