/*
 * Sorts a course file into a kind by its suffix through one table, with program names decided
 * first by ProgramFiles. It also gives the type name the teacher is told, the suffixes of a kind,
 * and the media type of video and sound. Each lookup lower-cases the suffix and scans the table in
 * order. ProgramFiles is asked before the table in Of, but after it in TypeName.
 */
#include "FileKinds.h"

#include "ProgramFiles.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace FileKinds {

namespace {

struct Entry
{
    // Lower case and without the dot, compared exactly to the lower-cased suffix.
    QLatin1StringView suffix;
    Kind kind;
    // Russian text in UTF-8, read with fromUtf8; null where TypeName falls back to ProgramFiles or
    // a generic name.
    const char *typeName = nullptr; // what the teacher is told it is, where it is not shown
    // Set for Flash, Video and Sound entries, but MediaType returns it only for Video and Sound.
    const char *mediaType = nullptr;
};

// clang-format off
const Entry Table[] = {
    {"htm"_L1, Kind::Page}, {"html"_L1, Kind::Page}, {"shtml"_L1, Kind::Page},
    {"shtm"_L1, Kind::Page}, {"xhtml"_L1, Kind::Page}, {"xht"_L1, Kind::Page},
    // Single-file web pages, shown as Internet Explorer showed them.
    {"mht"_L1, Kind::Page}, {"mhtml"_L1, Kind::Page},

    {"gif"_L1, Kind::Picture}, {"jpg"_L1, Kind::Picture}, {"jpeg"_L1, Kind::Picture},
    {"jpe"_L1, Kind::Picture}, {"png"_L1, Kind::Picture}, {"bmp"_L1, Kind::Picture},
    {"svg"_L1, Kind::Picture}, {"webp"_L1, Kind::Picture}, {"ico"_L1, Kind::Picture},
    {"apng"_L1, Kind::Picture},

    {"txt"_L1, Kind::Text}, {"css"_L1, Kind::Text}, {"js"_L1, Kind::Text}, {"xml"_L1, Kind::Text},

    {"wmf"_L1, Kind::Metafile}, {"emf"_L1, Kind::Metafile}, {"wmz"_L1, Kind::Metafile},
    {"emz"_L1, Kind::Metafile},

    {"swf"_L1, Kind::Flash, "ролик Flash", "application/x-shockwave-flash"},

    {"avi"_L1, Kind::Video, "видео", "video/x-msvideo"},
    {"wmv"_L1, Kind::Video, "видео", "video/x-ms-wmv"},
    {"asf"_L1, Kind::Video, "видео", "video/x-ms-asf"},
    {"mpg"_L1, Kind::Video, "видео", "video/mpeg"},
    {"mpeg"_L1, Kind::Video, "видео", "video/mpeg"},
    {"mov"_L1, Kind::Video, "видео", "video/quicktime"},
    {"qt"_L1, Kind::Video, "видео", "video/quicktime"},
    {"mp4"_L1, Kind::Video, "видео", "video/mp4"},
    {"m4v"_L1, Kind::Video, "видео", "video/mp4"},
    {"webm"_L1, Kind::Video, "видео", "video/webm"},
    {"ogv"_L1, Kind::Video, "видео", "video/ogg"},
    {"flv"_L1, Kind::Video, "видео", "video/x-flv"},
    {"mkv"_L1, Kind::Video, "видео", "video/x-matroska"},
    {"3gp"_L1, Kind::Video, "видео", "video/3gpp"},
    {"rm"_L1, Kind::Video, "видео", "application/vnd.rn-realmedia"},

    {"mp3"_L1, Kind::Sound, "звук", "audio/mpeg"},
    {"wav"_L1, Kind::Sound, "звук", "audio/wav"},
    {"wma"_L1, Kind::Sound, "звук", "audio/x-ms-wma"},
    {"mid"_L1, Kind::Sound, "звук", "audio/midi"},
    {"midi"_L1, Kind::Sound, "звук", "audio/midi"},
    {"ogg"_L1, Kind::Sound, "звук", "audio/ogg"},
    {"ra"_L1, Kind::Sound, "звук", "audio/x-pn-realaudio"},
    {"ram"_L1, Kind::Sound, "звук", "audio/x-pn-realaudio"},
    {"au"_L1, Kind::Sound, "звук", "audio/basic"},

    {"doc"_L1, Kind::Document, "документ"}, {"docx"_L1, Kind::Document, "документ"},
    {"rtf"_L1, Kind::Document, "документ"}, {"odt"_L1, Kind::Document, "документ"},
    {"dot"_L1, Kind::Document, "документ"},
    {"pdf"_L1, Kind::Document, "документ PDF"},
    {"djvu"_L1, Kind::Document, "документ DjVu"}, {"djv"_L1, Kind::Document, "документ DjVu"},
    {"xls"_L1, Kind::Document, "таблица"}, {"xlsx"_L1, Kind::Document, "таблица"},
    {"ods"_L1, Kind::Document, "таблица"}, {"csv"_L1, Kind::Document, "таблица"},
    {"ppt"_L1, Kind::Document, "презентация"}, {"pptx"_L1, Kind::Document, "презентация"},
    {"pps"_L1, Kind::Document, "презентация"}, {"ppsx"_L1, Kind::Document, "презентация"},
    {"odp"_L1, Kind::Document, "презентация"},
    {"zip"_L1, Kind::Document, "архив"}, {"rar"_L1, Kind::Document, "архив"},
    {"7z"_L1, Kind::Document, "архив"}, {"arj"_L1, Kind::Document, "архив"},
    {"gz"_L1, Kind::Document, "архив"}, {"tgz"_L1, Kind::Document, "архив"},
    {"cab"_L1, Kind::Document, "архив"},
    {"chm"_L1, Kind::Document, "справка Windows"}, {"hlp"_L1, Kind::Document, "справка Windows"},
};
// clang-format on

QString suffixOf(const QString &fileName)
{
    // QFileInfo's suffix is the text after the last dot, so "a.tar.gz" gives "gz", and "PIC.JPG"
    // becomes "jpg" to match the table.
    return QFileInfo(fileName).suffix().toLower();
}

const Entry *entryFor(const QString &suffix)
{
    // Each suffix appears once in the table, so taking the first match loses nothing. An empty
    // suffix matches no entry.
    for (const Entry &entry : Table) {
        if (entry.suffix == suffix)
            return &entry;
    }
    return nullptr;
}

} // namespace

Kind Of(const QString &fileName)
{
    // Asked before the table, so a name ProgramFiles calls a program is Program whatever its
    // suffix says.
    if (ProgramFiles::IsProgramName(fileName))
        return Kind::Program;
    const Entry *entry = entryFor(suffixOf(fileName));
    return entry ? entry->kind : Kind::Other;
}

bool ShownInView(Kind kind)
{
    // Only these three kinds open in the view; metafiles, Flash, video, sound and documents do
    // not.
    return kind == Kind::Page || kind == Kind::Picture || kind == Kind::Text;
}

QString TypeName(const QString &fileName)
{
    const QString suffix = suffixOf(fileName);
    // The table's type name wins, so a suffix that has one keeps it whatever IsWindowsProgramName
    // would say.
    if (const Entry *entry = entryFor(suffix); entry && entry->typeName)
        return QString::fromUtf8(entry->typeName);
    if (ProgramFiles::IsWindowsProgramName(fileName))
        return u"программа Windows"_s;
    // Where neither gives a name, "notes.xyz" is told as "файл .xyz", and a name with no dot as
    // "файл без расширения".
    return suffix.isEmpty() ? u"файл без расширения"_s : u"файл .%1"_s.arg(suffix);
}

QStringList Suffixes(Kind kind)
{
    // The table holds no Program entries, so their suffixes come from ProgramFiles.
    if (kind == Kind::Program)
        return ProgramFiles::Suffixes();
    QStringList suffixes;
    for (const Entry &entry : Table) {
        // Table order is kept: Kind::Metafile gives wmf, emf, wmz, emz.
        if (entry.kind == kind)
            suffixes.append(entry.suffix);
    }
    return suffixes;
}

QString MediaType(const QString &suffix)
{
    // The suffix is lower-cased here, so "AVI" finds "avi", but a leading dot finds nothing.
    const Entry *entry = entryFor(suffix.toLower());
    // "swf" has a media type in the table, but as Flash it gives an empty string; "MP4" gives
    // video/mp4.
    return entry && (entry->kind == Kind::Video || entry->kind == Kind::Sound)
        ? QString::fromLatin1(entry->mediaType)
        : QString();
}

} // namespace FileKinds
