#pragma once

#include <QString>
#include <QStringList>

// What a course's file is, by its name's suffix in any case: the one table the
// viewer, its page scripts and the course check read, so that what the check
// tells a teacher is what the student will see.
namespace FileKinds {

enum class Kind {
    Page,     // shown in the view: htm, html, ...
    Picture,  // shown in the view: png, gif, jpg, svg, ...
    Text,     // shown in the view as it is: txt, css, js, xml
    Metafile, // Windows' pictures the view cannot draw: wmf, emf, wmz, emz
    Flash,    // swf: nothing plays it any more
    Video,    // played on the page where the engine knows the format
    Sound,    // the same
    Document, // opens in the desktop's program for it on the user's click
    Program,  // never started (ProgramFiles)
    Other,    // opens in the desktop's program for it, if there is one
};

Kind Of(const QString &fileName);

// Whether the view shows such a file itself when a link leads to it.
bool ShownInView(Kind kind);

// What the teacher is told the file is: «документ», «видео», «программа
// Windows», «файл .xyz».
QString TypeName(const QString &fileName);

// The suffixes of a kind (lower case), for the page scripts' lists.
QStringList Suffixes(Kind kind);

// The media type a video or sound file is played as, for the engine's
// canPlayType; empty for other kinds.
QString MediaType(const QString &suffix);

} // namespace FileKinds
