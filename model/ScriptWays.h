#pragma once

#include <QList>
#include <QString>

// Where a page's script sends the page or one of its frames by an address
// written in it: location = "…", location.href = "…", location.replace("…"),
// location.assign("…"), navigate("…"), as a slide show's main page goes into
// its folder past its browser test. Read, not run: the address is the
// string written first (what is added to it, document.location.hash, is left
// off), and nothing in a comment counts. The course check and the search
// follow these as they follow links.
namespace ScriptWays {

struct Way
{
    QString address;
    int line = 1; // counted from the script text's first line
};

QList<Way> In(const QString &script);

} // namespace ScriptWays
