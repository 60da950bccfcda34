/*
 * Counts findings of one severity over the course list and every page's list; the status takes the
 * worst, so any Fatal gives 2 before Problems are counted.
 */
#include "CourseReport.h"

int CourseReport::Count(Finding::Severity severity) const
{
    int count = 0;
    for (const Finding &finding : course)
        count += finding.severity == severity;
    for (const PageReport &page : pages) {
        for (const Finding &finding : page.findings)
            count += finding.severity == severity;
    }
    return count;
}

int CourseReport::Status() const
{
    if (Count(Finding::Severity::Fatal) > 0)
        return 2;
    return Count(Finding::Severity::Problem) > 0 ? 1 : 0;
}
