/*
 * Checks a course folder for what the viewer will and will not show, and produces a CourseReport
 * of findings per page and for the course. Checker::Run first tests the folder and its htm folder,
 * then takes pages from the tree's sections, reads each found one with checkPage, and follows
 * links through queue_ and known_ until no new page turns up. checkPage scans a page's tags and
 * passes each address to checkRef. checkRef resolves it through CourseNames and hands the result
 * to resolved, which queues pages, reads style sheets and scripts, and names files the view cannot
 * show. Per-page state is reset in checkPage, and sizes and search coverage are measured after all
 * pages.
 */
#include "CourseCheck.h"

#include "CourseIndex.h"
#include "CourseNames.h"
#include "EmbeddedKinds.h"
#include "ExplorerScripts.h"
#include "FileKinds.h"
#include "HtmlScanner.h"
#include "PageText.h"
#include "ProgramFiles.h"
#include "RealPlace.h"
#include "ScriptScan.h"
#include "Sections.h"
#include "SymbolFonts.h"
#include "WebArchive.h"
#include "WindowsNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The symbol fonts a page sets text in, by <font face>, a style attribute
// (Word's mso-symbol-font-family too) or a style sheet in the page.
struct SymbolFontUse
{
    // Symbol font names in the order first met, each kept once whatever its case.
    QStringList names;
    // The line of the first symbol font found. It is set only while names is still empty.
    int line = 0;

    // A <font face> contributes only its first listed family. A style attribute on any tag, and
    // the content of a <style> tag, are searched for font-family declarations.
    void Read(const HtmlTag &tag)
    {
        if (tag.name == "font"_L1)
            add(tag.Value(u"face").section(u',', 0, 0), tag.line);
        if (tag.Has(u"style"))
            readCss(tag.Value(u"style"), tag.line);
        if (tag.name == "style"_L1)
            readCss(tag.content, tag.contentLine);
    }

private:
    void readCss(const QString &css, int at)
    {
        // A declaration counts at the start or after ';', '{' or whitespace, so a longer property
        // ending in font-family is not taken. The value is one quoted string or runs to the first
        // ';', '}' or ','. For example, "font-family: Symbol, serif" yields "Symbol".
        static const QRegularExpression family(
            uR"((?:^|[;{\s])(?:mso-symbol-)?font-family\s*:\s*("[^"]*"|'[^']*'|[^;},]*))"_s,
            QRegularExpression::CaseInsensitiveOption);
        for (const QRegularExpressionMatch &match : family.globalMatch(css))
            add(match.captured(1), at);
    }

    void add(const QString &family, int at)
    {
        // A family that SymbolFonts does not name is ignored.
        if (SymbolFonts::Named(family) == SymbolFonts::Font::None)
            return;
        QString name = family.trimmed();
        // Quotes are stripped, so "Symbol" written with and without quotes counts as one font.
        name.remove(u'"').remove(u'\'');
        if (names.isEmpty())
            line = at;
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
};

// VML drawings written as elements, outside Word's comments: a drawing whose
// text or picture the page also gives in HTML (an element naming its id in
// v:shape or v:shapes, as slide shows saved as web pages do) is shown by that.
class VmlDrawings
{
public:
    // One outermost drawing. line is where it opens, picture is a v:image src or the first
    // v:imagedata src inside it, and ids holds the ids of every drawing element within it.
    struct Drawing
    {
        int line = 0;
        QString picture;
        QStringList ids;
    };

    void Read(const HtmlTag &tag)
    {
        for (const QStringView attribute : {u"v:shape", u"v:shapes"}) {
            for (const QString &id : tag.Value(attribute).split(u',', Qt::SkipEmptyParts))
                standIns_.insert(id.trimmed());
        }
        static const QSet<QString> drawings{
            u"v:shape"_s,    u"v:rect"_s,  u"v:roundrect"_s, u"v:oval"_s,  u"v:line"_s,
            u"v:polyline"_s, u"v:curve"_s, u"v:arc"_s,       u"v:image"_s, u"v:group"_s};
        // depth_ counts the open drawing elements. Only an element met at depth zero starts a new
        // Drawing, so a v:group and the shapes inside it make one drawing that carries all their
        // ids.
        if (drawings.contains(tag.name)) {
            // A closing tag lowers the depth but not below zero, so a stray closing tag cannot
            // throw later drawings off.
            if (tag.closing) {
                depth_ = std::max(0, depth_ - 1);
                return;
            }
            if (depth_ == 0)
                drawings_.append({tag.line, {}, {}});
            // drawings_.last() exists here, because depth zero has just appended one and any
            // greater depth means one is open.
            if (!tag.Value(u"id").isEmpty())
                drawings_.last().ids.append(tag.Value(u"id"));
            if (tag.name == "v:image"_L1 && drawings_.last().picture.isEmpty())
                drawings_.last().picture = tag.Value(u"src");
            // As the engine reads it: "/>" closes no element of HTML.
            ++depth_;
        } else if (tag.name == "v:imagedata"_L1 && depth_ > 0 && !tag.closing
                   && drawings_.last().picture.isEmpty()) {
            drawings_.last().picture = tag.Value(u"src");
        }
    }

    QList<Drawing> Unshown() const
    {
        QList<Drawing> unshown;
        for (const Drawing &drawing : drawings_) {
            if (std::none_of(drawing.ids.begin(), drawing.ids.end(),
                             [&](const QString &id) { return standIns_.contains(id); }))
                unshown.append(drawing);
        }
        return unshown;
    }

private:
    QList<Drawing> drawings_;
    QSet<QString> standIns_;
    int depth_ = 0;
};

using Severity = Finding::Severity;

// How many of the largest pages and pictures the summary names.
constexpr int LargestShown = 3;

// What a page refers to, by what the engine does with it.
enum class RefKind { Link, Frame, Refresh, Picture, Style, Script, Embed };

// The addresses tags name, and what the engine does with each. A tag's
// address with a condition of its own (an image button, a style sheet, a
// script, an object's data, an embed outside one) is read where the tag is.
struct AddressRule
{
    QStringView tag;
    QStringView attribute;
    RefKind kind;
};

// Each rule matches one tag and one attribute. A tag that fits several rules, such as img with
// both src and lowsrc, yields one reference per attribute it has.
constexpr AddressRule AddressRules[] = {
    {u"a", u"href", RefKind::Link},
    {u"area", u"href", RefKind::Link},
    {u"img", u"src", RefKind::Picture},
    {u"img", u"lowsrc", RefKind::Picture},
    {u"frame", u"src", RefKind::Frame},
    {u"iframe", u"src", RefKind::Frame},
    {u"body", u"background", RefKind::Picture},
    {u"table", u"background", RefKind::Picture},
    {u"tr", u"background", RefKind::Picture},
    {u"td", u"background", RefKind::Picture},
    {u"th", u"background", RefKind::Picture},
};

// What only Internet Explorer or a plug-in of its time played or showed: a
// problem wherever it is, named by the attribute given ("%1" in the text).
struct UnshownRule
{
    QStringView tag;
    QStringView attribute;
    bool onlyWithAttribute; // the tag alone shows fine
    QStringView kind;
    QStringView text;
};

// applet and bgsound are reported whatever attributes they have; img is reported only when it has
// dynsrc. The attribute's value, which may be empty, becomes the target and fills %1.
constexpr UnshownRule UnshownRules[] = {
    {u"img", u"dynsrc", true, u"dynsrc",
     u"видео в картинке «%1» (dynsrc) не воспроизведётся: так умел только Internet Explorer"},
    {u"applet", u"code", false, u"applet", u"апплет Java не покажется"},
    {u"bgsound", u"src", false, u"bgsound",
     u"фоновый звук «%1» (bgsound) не прозвучит: так умел только Internet Explorer; на "
     u"странице будет заметка со ссылкой на файл"},
};

struct Ref
{
    RefKind kind = RefKind::Link;
    // The address as written; checkRef cleans it before use.
    QString value;
    int line = 0;
    // Where the address was written, when not in the page itself: a style
    // sheet of the course, relative to the course folder. Addresses in it are
    // taken from its own folder.
    QString where = {};
};

// The addresses a piece of style text names, with the line of each counted
// from firstLine; a style sheet it imports is marked with a leading '@'.
QList<std::pair<QString, int>> styleAddresses(const QString &css, int firstLine)
{
    // Group 1 is @import with its spaces, group 2 the body of url() without quotes, and group 3 a
    // quoted string. So @import "a.css" gives "@a.css", url(b.png) gives "b.png", and a quoted
    // font name outside @import is skipped.
    static const QRegularExpression address(
        uR"((@import\s+)?(?:url\(\s*["']?([^"')]*?)["']?\s*\)|["']([^"']+)["']))"_s,
        QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, int>> found;
    for (auto it = address.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool import = match.capturedLength(1) > 0;
        const bool url = match.capturedStart(2) >= 0;
        // A quoted string is an address only right after @import.
        if (!import && !url)
            continue;
        const QString value = (url ? match.captured(2) : match.captured(3)).trimmed();
        if (value.isEmpty())
            continue;
        const int line = firstLine + int(QStringView(css).left(match.capturedStart()).count(u'\n'));
        found.append({(import ? u"@"_s : QString()) + value, line});
    }
    return found;
}

QString joined(const QString &a, const QString &b)
{
    // An empty a gives b alone, with no leading slash.
    return a.isEmpty() ? b : a + u'/' + b;
}

QString parentOf(const QString &relative)
{
    // "a/b/c.htm" gives "a/b". A name with no slash gives an empty string, which stands for the
    // course folder.
    const qsizetype slash = relative.lastIndexOf(u'/');
    return slash < 0 ? QString() : relative.left(slash);
}

class Checker
{
public:
    explicit Checker(const QString &folder)
        : names_(folder)
    {}

    CourseReport Run();

private:
    void checkPage(PageReport &page);
    void checkRef(PageReport &page, const Ref &ref);
    void resolved(PageReport &page, const Ref &ref, const CourseNames::Found &found);
    void leavesFolder(PageReport &page, const Ref &ref);
    bool openCourseFile(QFile &file, const QString &relative) const;
    void readScript(const QString &relative);
    void checkStyle(PageReport &page, const QString &css, int firstLine, const QString &where);
    void readStyleSheet(PageReport &page, const QString &relative);
    void add(PageReport &page, Finding finding);
    // Content the view cannot show, named alike wherever a page refers to it.
    void addFlash(PageReport &page, const Ref &ref, const QString &file);
    void checkVml(PageReport &page, const QString &text);
    void addVml(PageReport &page, const QString &src, int line);
    void readArchive(PageReport &page, const QByteArray &bytes, QByteArray *html, QString *charset);
    void checkArchiveFrame(PageReport &page, const WebArchive::Part &frame);
    void nameExport(PageReport &page, const HtmlTag &meta, const QList<HtmlTag> &tags);
    void addMetafile(PageReport &page, const Ref &ref, const QString &file);
    void add(PageReport &page, Severity severity, const QString &kind, const QString &text,
             int line = 0, const QString &target = {}, const QString &file = {})
    {
        add(page, Finding{severity, kind, line, target, file, text});
    }
    void measure(CourseReport &report) const;
    void measureSearch(CourseReport &report);

    // Every lookup of a course file, by text or by bytes, goes through this.
    CourseNames names_;
    QStringList queue_;   // pages reached by links, still to read
    QSet<QString> known_; // pages read or queued, as named on disk
    // The page being read: its encoding and scripts.
    QString encoding_;
    QList<ScriptSource> scripts_;
    QSet<QString> styleSheets_;         // read for this page already
    std::optional<WebArchive> archive_; // the page being read, when it is a single-file page
    QSet<QString> archiveFrames_;       // its frames read already, by their location
    QString where_;                     // the style sheet whose address is being looked at
};

// Fills where from where_ when the finding has none, so findings made while a style sheet's
// address is checked name that sheet. A finding with a target merges into an earlier one on the
// page with the same kind, target and file, and only raises its repeats. Findings without a target
// are all kept.
void Checker::add(PageReport &page, Finding finding)
{
    if (finding.where.isEmpty())
        finding.where = where_;
    if (!finding.target.isEmpty()) {
        for (Finding &earlier : page.findings) {
            if (earlier.kind == finding.kind && earlier.target == finding.target
                && earlier.file == finding.file) {
                ++earlier.repeats;
                return;
            }
        }
    }
    page.findings.append(std::move(finding));
}

CourseReport Checker::Run()
{
    CourseReport report;
    report.folder = names_.Folder();
    const QFileInfo folder(report.folder);
    // Fatal findings go into the course's list, not a page's, and each one ends the check with the
    // report as it stands.
    auto fatal = [&](const QString &kind, const QString &text) {
        report.course.append({Severity::Fatal, kind, 0, {}, {}, text, 0});
    };
    if (!folder.exists()) {
        fatal(u"course-missing"_s, u"папки %1 нет"_s.arg(report.folder));
        return report;
    }
    if (!folder.isDir()) {
        fatal(u"course-not-folder"_s, u"%1 — не папка, а файл"_s.arg(report.folder));
        return report;
    }
    // A folder needs both read and execute permission to be listed and entered.
    if (!folder.isReadable() || !folder.isExecutable()) {
        fatal(u"course-unreadable"_s,
              u"папка %1 не читается: нет прав на чтение"_s.arg(report.folder));
        return report;
    }
    // Pages are looked for only under htm, so the check stops when it is missing or is not a
    // folder.
    const CourseNames::Found htm = names_.Find(u"htm");
    if (!htm.Exists() || !QFileInfo(htm.path).isDir()) {
        fatal(u"no-htm"_s,
              u"в папке %1 нет папки htm со страницами курса; укажите папку, "
              u"в которой лежит htm"_s.arg(report.folder));
        return report;
    }
    if (!QFileInfo(htm.path).isReadable() || !QFileInfo(htm.path).isExecutable()) {
        fatal(u"course-unreadable"_s, u"папка %1 не читается: нет прав на чтение"_s.arg(htm.path));
        return report;
    }

    // The section pages once each, in the tree's order.
    for (const TSection &section : Sections) {
        // Only sections that show a page are checked; other actions name no file.
        if (section.Action != TSectionAction::ShowPage)
            continue;
        // The path looked up is the section's Page without its first character.
        const QString path = section.Page.mid(1).toString();
        auto same = std::find_if(report.pages.begin(), report.pages.end(),
                                 [&](const PageReport &page) { return page.path == path; });
        // A page shown by several sections gets a single report, with its sections' names joined
        // by commas.
        if (same != report.pages.end()) {
            same->sections += u", "_s + section.Text.toString();
            continue;
        }
        PageReport page;
        page.sections = section.Text.toString();
        page.path = path;
        const CourseNames::Found found = names_.Find(path);
        // Pages found exactly, in another case or in another form get page.found set and are read
        // below. Missing and outside pages are reported with the asked path as their file and are
        // not read.
        switch (found.match) {
        case CourseNames::Match::Exact:
            page.found = found.relative;
            add(page, Severity::Info, u"page-found"_s, u"страница найдена"_s, 0, {},
                found.relative);
            break;
        case CourseNames::Match::OtherCase:
            page.found = found.relative;
            add(page, Severity::Notice, u"page-other-case"_s,
                u"страница найдена только без учёта регистра букв: %1 (программа её "
                u"покажет, как показывала Windows; надёжнее назвать файл %2)"_s.arg(found.relative,
                                                                                    path),
                0, {}, found.relative);
            break;
        case CourseNames::Match::OtherForm:
            page.found = found.relative;
            add(page, Severity::Notice, u"page-other-form"_s,
                u"страница найдена только под именем в другой кодировке или под коротким "
                u"именем Windows: %1 (программа её покажет; надёжнее назвать файл %2)"_s.arg(
                    found.relative, path),
                0, {}, found.relative);
            break;
        case CourseNames::Match::Missing:
            add(page, Severity::Problem, u"page-missing"_s,
                u"страницы нет: в папке %1 нет файла %2 ни в каком регистре букв"_s.arg(
                    QFileInfo(found.path).path(), QFileInfo(path).fileName())
                    + (found.foreignNames ? u"; "_s + WindowsNames::ForeignNamesAdvice()
                                          : QString()),
                0, {}, path);
            break;
        case CourseNames::Match::Outside:
            add(page, Severity::Problem, u"page-outside"_s,
                u"страница — ссылка на файл вне папки курса: программа её не покажет"_s, 0, {},
                path);
            break;
        }
        // known_ holds names as they are on disk, so a later link that resolves to the same file
        // does not queue it again.
        if (!page.found.isEmpty())
            known_.insert(page.found);
        report.pages.append(std::move(page));
    }
    // Every section page is checked before any linked page. Checking them is what fills queue_.
    for (PageReport &page : report.pages) {
        if (!page.found.isEmpty())
            checkPage(page);
    }
    // Linked pages are read in the order found, and each may queue more, until no new page is
    // reached. Their reports carry no sections.
    while (!queue_.isEmpty()) {
        PageReport page;
        page.path = page.found = queue_.takeFirst();
        checkPage(page);
        report.pages.append(std::move(page));
    }
    // Both measurements come after all pages are read: measureSearch looks up page reports by
    // their found names to attach its notices.
    measure(report);
    measureSearch(report);
    return report;
}

// The viewer's own search reads the course, so what it knows is what the
// student will find.
void Checker::measureSearch(CourseReport &report)
{
    // A full index of the course is built here, so this step costs as much as the viewer's own
    // build.
    const std::unique_ptr<CourseIndex> index = CourseIndex::Build(names_.Folder());
    report.searchPages = index->Pages();
    report.searchWords = index->Words();
    for (const CourseIndex::Wordless &wordless : index->WordlessPages()) {
        // A wordless page that has frames gets no notice.
        if (wordless.frames > 0)
            continue;
        // Only pages the check itself read get a notice; wordless files it never reached are
        // passed over.
        auto page = std::find_if(report.pages.begin(), report.pages.end(),
                                 [&](const PageReport &p) { return p.found == wordless.relative; });
        if (page == report.pages.end())
            continue;
        // An empty or unreadable page is told of already.
        const bool told
            = std::any_of(page->findings.begin(), page->findings.end(), [](const Finding &f) {
                  return f.kind == "page-empty"_L1 || f.kind == "page-unreadable"_L1;
              });
        if (told)
            continue;
        // A page with pictures but no words gets the pictures notice, and one with neither gets
        // the no-text notice.
        if (wordless.pictures > 0)
            add(*page, Severity::Notice, u"search-pictures-only"_s,
                u"текст страницы только в картинках: поиск по курсу её не найдёт"_s);
        else
            add(*page, Severity::Notice, u"search-no-text"_s,
                u"на странице нет текста: поиск по курсу её не найдёт"_s);
    }
}

// Opens a file of the course by its names on disk: a name in another encoding
// than UTF-8 has no path of Qt's that names it.
bool Checker::openCourseFile(QFile &file, const QString &relative) const
{
    // The bytes on disk are passed to stat and open directly. A folder, a name that stat cannot
    // reach, or a failed open gives false.
    const QByteArray onDisk = names_.Find(relative).onDisk;
    struct stat status
    {
    };
    if (::stat(onDisk.constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    const int descriptor = ::open(onDisk.constData(), O_RDONLY | O_CLOEXEC);
    // QFile takes the descriptor with AutoCloseHandle, so closing the QFile closes it. O_CLOEXEC
    // keeps it out of child processes.
    return descriptor >= 0
        && file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

void Checker::checkPage(PageReport &page)
{
    // Archive state is cleared first, so references from this page never find parts of the page
    // read before it.
    archive_.reset();
    archiveFrames_.clear();
    struct stat status
    {
    };
    const QByteArray onDisk = names_.Find(page.found).onDisk;
    // A folder standing where the page should be gets its own wording; openCourseFile would also
    // refuse it.
    if (::stat(onDisk.constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
        add(page, Severity::Problem, u"page-unreadable"_s, u"на месте страницы папка, а не файл"_s,
            0, {}, page.found);
        return;
    }
    QFile file;
    if (!openCourseFile(file, page.found)) {
        add(page, Severity::Problem, u"page-unreadable"_s,
            u"страница не читается: нет прав на чтение файла"_s, 0, {}, page.found);
        return;
    }
    const QByteArray bytes = file.readAll();
    // The size of the whole file as read, including any archive wrapper.
    page.bytes = bytes.size();
    // A file of nothing but whitespace counts as empty and is not scanned.
    if (bytes.trimmed().isEmpty()) {
        add(page, Severity::Problem, u"page-empty"_s, u"страница пуста: раздел покажется пустым"_s,
            0, {}, page.found);
        return;
    }

    QByteArray html = bytes;
    QString sentCharset;
    // For a single-file page, html and sentCharset become the main part's body and charset.
    // Otherwise html stays the file's bytes and the charset empty. An archive with no HTML part
    // leaves html empty.
    readArchive(page, bytes, &html, &sentCharset);
    const PageText text = DecodePage(html, sentCharset);
    // encoding_ is later passed to DecodeResource for this page's script files and style sheets.
    encoding_ = text.encoding;
    scripts_.clear();
    styleSheets_.clear();
    // The first case that fits gives the encoding finding: a byte order mark, then an unknown
    // declared label, a declaration the text does not match, a plain declaration, Latin-only text,
    // and last an undeclared encoding.
    if (text.source == PageText::Source::Bom) {
        add(page, Severity::Info, u"encoding-declared"_s,
            u"кодировка: %1 (указана меткой в начале файла)"_s.arg(text.encoding), 0,
            text.encoding);
    } else if (text.source == PageText::Source::Declared && !text.knownLabel) {
        add(page, Severity::Notice, u"encoding-unknown"_s,
            u"указана неизвестная кодировка «%1»; программа определит кодировку по "
            u"содержимому (похоже на %2)"_s.arg(text.label, text.looksLike),
            0, text.label);
    } else if (text.source == PageText::Source::Declared && text.mismatch) {
        add(page, Severity::Problem, u"encoding-mismatch"_s,
            u"указана кодировка %1, но текст записан в %2: буквы покажутся неверно"_s.arg(
                text.encoding, text.looksLike),
            0, text.encoding);
    } else if (text.source == PageText::Source::Declared) {
        add(page, Severity::Info, u"encoding-declared"_s,
            u"кодировка: %1 (указана в странице)"_s.arg(text.encoding), 0, text.encoding);
    } else if (text.looksLike == "ASCII"_L1) {
        add(page, Severity::Info, u"encoding-undeclared"_s,
            u"кодировка не указана; в тексте только латиница, поэтому она не важна"_s, 0,
            text.looksLike);
    } else {
        add(page, Severity::Notice, u"encoding-undeclared"_s,
            u"кодировка не указана; программа определит её по содержимому (похоже на "
            u"%1)"_s.arg(text.looksLike),
            0, text.looksLike);
    }

    // Tags come in document order, closing tags included. The loop below relies on that to pair
    // <object> with </object>.
    const QList<HtmlTag> tags = ScanHtml(text.text);
    // An ActiveX object stands for all inside it: its parameters and the
    // <embed> other browsers were given instead show the same thing. A
    // player's object is the file its parameters name, and an ActiveX object
    // where it names none.
    struct OpenObject
    {
        qsizetype finding = -1; // of an ActiveX object, -2 when it has none of its own, or -1
        // Set when the class id is one of the media players.
        bool player = false;
        // Set once a parameter has named the player's file.
        bool playerFile = false;
        // line and classId are filled only for players, to report them when they close.
        int line = 0;
        QString classId = {};
    };
    // A stack of open objects: each opening <object> pushes one and each closing tag pops one, so
    // nested objects pair correctly.
    QList<OpenObject> objects;
    VmlDrawings vml;
    SymbolFontUse symbolFonts;
    for (const HtmlTag &tag : tags) {
        // Symbol fonts are read from opening tags only, while the VML reader needs closing tags
        // too for its depth count.
        if (!tag.closing)
            symbolFonts.Read(tag);
        vml.Read(tag);
        const QString &name = tag.name;
        if (tag.closing) {
            // A </object> with nothing open is ignored.
            if (name == "object"_L1 && !objects.isEmpty()) {
                const OpenObject object = objects.takeLast();
                // A player whose parameters named no file is reported as an ActiveX element, at
                // its opening line, when it closes.
                if (object.player && !object.playerFile)
                    add(page, Severity::Problem, u"activex"_s,
                        u"элемент ActiveX (%1) не покажется: так умел только Internet "
                        u"Explorer"_s.arg(object.classId),
                        object.line, object.classId);
            }
            continue;
        }
        // The innermost open object is a player (-2), has a finding of its own, or merged into an
        // earlier one. A plain <object> holds -1, so what is inside it is still checked.
        const bool inActiveX = !objects.isEmpty() && objects.last().finding != -1;
        auto problem = [&](const QString &kind, const QString &target, const QString &text) {
            add(page, Severity::Problem, kind, text, tag.line, target);
        };

        for (const auto &[attribute, value] : tag.attributes) {
            // An event handler is an attribute starting with "on", at least four characters long,
            // with a value. onload on body or frameset runs at load; any other handler runs on an
            // event.
            if (!attribute.startsWith(u"on"_s) || attribute.size() < 4 || value.isEmpty())
                continue;
            const bool onLoad
                = attribute == "onload"_L1 && (name == "body"_L1 || name == "frameset"_L1);
            scripts_.append({onLoad ? ScriptSource::Kind::LoadHandler : ScriptSource::Kind::Handler,
                             value,
                             tag.line,
                             {}});
        }

        for (const AddressRule &rule : AddressRules) {
            if (name != rule.tag || !tag.Has(rule.attribute))
                continue;
            const QString address = tag.Value(rule.attribute);
            // A javascript: link is a script. Its code is taken after the 11-character scheme,
            // percent-decoded, and is not checked as an address.
            if (rule.kind == RefKind::Link
                && address.startsWith(u"javascript:"_s, Qt::CaseInsensitive)) {
                scripts_.append({ScriptSource::Kind::Handler,
                                 QUrl::fromPercentEncoding(address.mid(11).toUtf8()),
                                 tag.line,
                                 {}});
                continue;
            }
            checkRef(page, {rule.kind, address, tag.line});
        }
        for (const UnshownRule &rule : UnshownRules) {
            if (name != rule.tag || (rule.onlyWithAttribute && !tag.Has(rule.attribute)))
                continue;
            const QString target = tag.Value(rule.attribute);
            const QString text = rule.text.toString();
            // Only rule texts that contain %1 get the attribute's value.
            problem(rule.kind.toString(), target, text.contains(u"%1"_s) ? text.arg(target) : text);
        }

        // An input of type image is a picture button, so its src is checked as a picture.
        if (name == "input"_L1 && tag.Value(u"type").compare(u"image"_s, Qt::CaseInsensitive) == 0
            && tag.Has(u"src")) {
            checkRef(page, {RefKind::Picture, tag.Value(u"src"), tag.line});
        } else if (name == "meta"_L1) {
            // Every meta tag goes to nameExport, which acts only on a ProgId meta.
            nameExport(page, tag, tags);
            if (tag.Value(u"http-equiv").compare(u"refresh"_s, Qt::CaseInsensitive) == 0) {
                // Takes the part after url= in a refresh's content, up to a quote: "5;
                // url='a.htm'" gives a.htm.
                static const QRegularExpression url(uR"(url\s*=\s*['"]?([^'"]*))"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch match = url.match(tag.Value(u"content"));
                if (match.hasMatch())
                    checkRef(page, {RefKind::Refresh, match.captured(1).trimmed(), tag.line});
            }
        } else if (name == "link"_L1) {
            // rel is lowercased and split on spaces, so "Shortcut Icon" matches icon. A rel that
            // names both stylesheet and icon is taken as a style sheet.
            const QStringList rel = tag.Value(u"rel").toLower().split(u' ', Qt::SkipEmptyParts);
            if (rel.contains(u"stylesheet"_s))
                checkRef(page, {RefKind::Style, tag.Value(u"href"), tag.line});
            else if (rel.contains(u"icon"_s))
                checkRef(page, {RefKind::Picture, tag.Value(u"href"), tag.line});
        } else if (name == "script"_L1) {
            // language and type are joined in lower case, so "VBScript" and "text/vbscript" both
            // contain "vbs".
            const QString language = (tag.Value(u"language") + u' ' + tag.Value(u"type")).toLower();
            // VBScript and encoded scripts are tested before src, so their files are reported but
            // not read. An inline block is kept when it has no type or a JavaScript-like one.
            if (language.contains(u"vbs"_s)) {
                problem(u"vbscript"_s, tag.Value(u"src"),
                        u"сценарий на VBScript не выполнится: так умел только Internet Explorer"_s);
            } else if (language.contains(u"jscript.encode"_s)) {
                problem(u"encoded-script"_s, tag.Value(u"src"),
                        u"сценарий зашифрован для Internet Explorer (JScript.Encode): его не "
                        u"прочтёт и не выполнит ни одна другая программа"_s);
            } else if (tag.Has(u"src")) {
                checkRef(page, {RefKind::Script, tag.Value(u"src"), tag.line});
            } else if (tag.Value(u"type").isEmpty() || language.contains(u"java"_s)
                       || language.contains(u"jscript"_s) || language.contains(u"ecma"_s)
                       || language.contains(u"module"_s)) {
                scripts_.append(
                    {ScriptSource::Kind::Block,
                     tag.content,
                     tag.contentLine,
                     {},
                     tag.Has(u"language") ? tag.Value(u"language") : tag.Value(u"type")});
            }
        } else if (name == "object"_L1) {
            const QString classId = tag.Value(u"classid");
            QString id = classId.toLower();
            id.remove(u"clsid:"_s).remove(u'{').remove(u'}');
            // Flash is known by its class id or by a type containing "shockwave".
            const bool flash = id == EmbeddedKinds::FlashClassId()
                || tag.Value(u"type").contains(u"shockwave"_s, Qt::CaseInsensitive);
            const bool player = EmbeddedKinds::PlayerClassIds().contains(id.trimmed());
            // The count of findings before this object, used to tell whether the branches below
            // made one.
            const qsizetype before = page.findings.size();
            if (player) {
                // A player's fate waits for its parameters: at its closing tag it is reported
                // unless one of them named a file.
                objects.append(OpenObject{-2, true, false, tag.line, classId});
                continue;
            }
            if (flash) {
                const QString data = tag.Value(u"data");
                // The data attribute fills the Flash text. When it is empty, a movie parameter can
                // fill the target later.
                problem(u"flash"_s, data,
                        data.isEmpty() ? u"ролик Flash не покажется"_s
                                       : u"ролик Flash «%1» не покажется"_s.arg(data));
            } else if (classId.startsWith(u"java:"_s, Qt::CaseInsensitive)) {
                problem(u"applet"_s, classId, u"апплет Java не покажется"_s);
            } else if (!classId.isEmpty()) {
                problem(u"activex"_s, classId,
                        u"элемент ActiveX (%1) не покажется: так умел только Internet "
                        u"Explorer"_s.arg(classId));
            }
            // When a finding was made, its index is kept so that parameters can fill its target.
            // When add merged it into an earlier finding, the count does not grow and -2 is
            // stored.
            if (!classId.isEmpty() || flash) {
                // -2: a finding already made for an earlier one stands for it.
                objects.append(
                    OpenObject{page.findings.size() > before ? before : -2, false, false, 0, {}});
            } else {
                // An object with no class id and no Flash type holds -1, and its data is checked
                // as any embedded file.
                objects.append(OpenObject{});
                if (tag.Has(u"data"))
                    checkRef(page, {RefKind::Embed, tag.Value(u"data"), tag.line});
            }
        } else if (name == "param"_L1) {
            // sources can name a Flash finding's file; played can name a player's file.
            static const QSet<QString> sources{u"movie"_s, u"src"_s, u"filename"_s, u"url"_s};
            static const QSet<QString> played{u"url"_s, u"src"_s, u"filename"_s, u"fileurl"_s};
            const QString parameter = tag.Value(u"name").toLower();
            // The first played parameter with a value gives a player its file. That file is
            // checked as embedded, and the object is not reported when it closes.
            if (!objects.isEmpty() && objects.last().player && !objects.last().playerFile
                && played.contains(parameter) && !tag.Value(u"value").isEmpty()) {
                objects.last().playerFile = true;
                checkRef(page, {RefKind::Embed, tag.Value(u"value"), tag.line});
            } else if (inActiveX && objects.last().finding >= 0 && sources.contains(parameter)) {
                Finding &object = page.findings[objects.last().finding];
                if (object.target.isEmpty() && object.kind == "flash"_L1) {
                    object.target = tag.Value(u"value");
                    object.text = u"ролик Flash «%1» не покажется"_s.arg(object.target);
                }
            }
        } else if (name == "embed"_L1) {
            if (!inActiveX && tag.Has(u"src"))
                checkRef(page, {RefKind::Embed, tag.Value(u"src"), tag.line});
        }
        // Style is checked on every tag after its own handling, both a <style> element's content
        // and any style attribute.
        if (name == "style"_L1)
            checkStyle(page, tag.content, tag.contentLine, {});
        if (tag.Has(u"style"))
            checkStyle(page, tag.Value(u"style"), tag.line, {});
    }

    // Drawings kept in conditional comments are searched for in the page's text. Drawings written
    // as elements come from vml, once the last tag has been read.
    checkVml(page, text.text);
    for (const VmlDrawings::Drawing &drawing : vml.Unshown())
        addVml(page, drawing.picture, drawing.line);
    // One finding per page names all its symbol fonts, at the line of the first.
    if (!symbolFonts.names.isEmpty())
        add(page, Severity::Notice, u"symbol-font"_s,
            u"текст набран шрифтом %1: программа покажет вместо букв знаки этого шрифта "
            u"(α, ≤, →, ✔), как их видел автор"_s.arg(symbolFonts.names.join(u", "_s)),
            symbolFonts.line, symbolFonts.names.first());
    // Counts handlers, inline blocks, javascript: links and script files read.
    page.hasScripts = !scripts_.isEmpty();
    // A page's script that sends it on leads where a link would: a slide
    // show's main page goes into its folder so, past its browser test.
    // The address is the page's, wherever the script was written; a line in
    // a script file is no line of the page.
    for (const ScriptWay &way : PageWays(scripts_))
        checkRef(page,
                 {way.onEvent ? RefKind::Link : RefKind::Refresh, way.address,
                  way.file.isEmpty() ? way.line : 0});
    // Scripts: once per kind and page, at its first place.
    const QList<ScriptHit> hits = ScanScripts(scripts_);
    // When the scripts also take a standard path, old-DOM hits drop from Problem to Notice.
    const bool standardPath = HasStandardPath(scripts_);
    const auto explorerAlone
        = std::find_if(scripts_.cbegin(), scripts_.cend(), [](const ScriptSource &source) {
              return ExplorerScripts::WrittenForExplorerAlone(source.text, source.language);
          });
    // A single ie-script finding, for the first source written for Internet Explorer alone. Its
    // where is that source's file, empty when the script is in the page itself.
    if (explorerAlone != scripts_.cend()) {
        static const QRegularExpression browserTest(ExplorerScripts::BrowserTestPattern());
        Finding finding{Severity::Notice,
                        u"ie-script"_s,
                        explorerAlone->firstLine,
                        {},
                        {},
                        u"сценарий написан только для Internet Explorer (%1): программа "
                        u"выполнит его так, как Internet Explorer"_s.arg(
                            explorerAlone->text.contains(browserTest)
                                ? u"проверяет, что браузер — Internet Explorer"_s
                                : u"attachEvent, document.all"_s)};
        finding.where = explorerAlone->file;
        add(page, std::move(finding));
    }
    for (const ScriptHit &hit : hits) {
        // When the ie-script finding exists, document.all hits are skipped; otherwise that
        // finding's text names document.all.
        if (hit.what == "document.all"_L1 && explorerAlone != scripts_.cend())
            continue;
        Finding finding;
        finding.line = hit.line;
        finding.where = hit.file;
        finding.target = hit.what;
        // Hits starting with "document." are old-DOM findings, window.open opens a window on load,
        // and every other hit is a dialog shown on load.
        if (hit.what.startsWith(u"document."_s)) {
            finding.kind = u"old-dom"_s;
            finding.severity = standardPath ? Severity::Notice : Severity::Problem;
            finding.text = standardPath
                ? u"сценарий проверяет %1, как делали для старых браузеров; путь для новых в "
                  u"нём тоже есть, но меню и эффекты стоит проверить"_s.arg(hit.what)
                : u"сценарий написан для старых браузеров (%1): меню и эффекты могут не "
                  u"работать"_s.arg(hit.what);
        } else if (hit.what == "window.open"_L1) {
            finding.kind = u"window-on-load"_s;
            finding.severity = Severity::Notice;
            finding.text = u"при открытии страницы сценарий открывает новое окно (window.open)"_s;
        } else {
            finding.kind = u"dialog-on-load"_s;
            finding.severity = Severity::Notice;
            finding.text
                = u"при открытии страницы сценарий показывает окно сообщения (%1)"_s.arg(hit.what);
        }
        add(page, std::move(finding));
    }
}

void Checker::leavesFolder(PageReport &page, const Ref &ref)
{
    static const QHash<RefKind, QString> what{
        {RefKind::Link, u"ссылка"_s},           {RefKind::Frame, u"рамка"_s},
        {RefKind::Refresh, u"переход"_s},       {RefKind::Picture, u"картинка"_s},
        {RefKind::Style, u"стили"_s},           {RefKind::Script, u"сценарий"_s},
        {RefKind::Embed, u"встроенный файл"_s},
    };
    // The address is the target, so repeats of one address on a page merge into one finding.
    add(page, Severity::Problem, u"outside"_s,
        u"%1 «%2» ведёт за пределы папки курса: программа такой файл не откроет"_s.arg(
            what.value(ref.kind), ref.value),
        ref.line, ref.value);
}

void Checker::checkRef(PageReport &page, const Ref &givenRef)
{
    // The caller's reference is copied, so cleaning the address does not touch it.
    Ref ref = givenRef;
    // Browsers drop line breaks and tabs inside addresses.
    ref.value.remove(u'\n').remove(u'\r').remove(u'\t');
    ref.value = ref.value.trimmed();
    const QString &value = ref.value;
    // An empty address or a bare fragment refers to the page itself.
    if (value.isEmpty() || value.startsWith(u'#'))
        return;
    // A single-file page's own references find its parts first, as they did
    // where it was saved.
    if (archive_ && ref.where.isEmpty()) {
        if (const WebArchive::Part *part = archive_->Find(value)) {
            if (part->mediaType.contains("wmf") || part->mediaType.contains("emf")
                || FileKinds::Of(QUrl(part->location).path()) == FileKinds::Kind::Metafile)
                addMetafile(page, ref, page.found);
            else if (part->mediaType == "text/html" && ref.kind == RefKind::Frame)
                checkArchiveFrame(page, *part);
            return;
        }
    }
    const bool navigation
        = ref.kind == RefKind::Link || ref.kind == RefKind::Frame || ref.kind == RefKind::Refresh;

    static const QRegularExpression schemeRe(u"^([A-Za-z][A-Za-z0-9+.-]*):"_s);
    const QRegularExpressionMatch schemeMatch = schemeRe.match(value);
    QString local;
    QByteArray localBytes; // the bytes it names, which the viewer judges
    bool absolute = false;
    // A one-letter scheme is taken as a Windows drive such as C: and handled below; two letters or
    // more make a URL scheme.
    if (schemeMatch.hasMatch() && schemeMatch.capturedLength(1) > 1) {
        const QString scheme = schemeMatch.captured(1).toLower();
        // These schemes carry their content or name no file, so they are not checked.
        if (scheme == "javascript"_L1 || scheme == "data"_L1 || scheme == "about"_L1
            || scheme == "blob"_L1)
            return;
        auto problem = [&](const QString &kind, const QString &text) {
            add(page, Severity::Problem, kind, text, ref.line, value);
        };
        if (scheme == "vbscript"_L1) {
            problem(u"vbscript"_s,
                    u"сценарий на VBScript не выполнится: так умел только Internet Explorer"_s);
            return;
        }
        // An internet link, an automatic move to the internet, and a file from the network each
        // get their own finding.
        if (scheme == "http"_L1 || scheme == "https"_L1) {
            if (ref.kind == RefKind::Link)
                problem(u"external-link"_s,
                        u"ссылка в интернет «%1»: откроется в браузере "
                        u"компьютера, если есть сеть"_s.arg(value));
            else if (ref.kind == RefKind::Refresh)
                problem(u"external-refresh"_s,
                        u"страница сама переходит на «%1»: программа не уводит из курса без "
                        u"щелчка"_s.arg(value));
            else
                problem(u"remote-file"_s,
                        u"файл из интернета «%1» не покажется: программа не "
                        u"загружает файлы из сети"_s.arg(value));
            return;
        }
        // Only mail links are reported; any other kind of reference with mailto is passed over.
        if (scheme == "mailto"_L1) {
            if (ref.kind == RefKind::Link)
                problem(u"mail-link"_s,
                        u"ссылка на почту «%1»: откроется в почтовой программе "
                        u"компьютера, если она есть"_s.arg(value));
            return;
        }
        // Any other scheme than file cannot be opened, with wording that depends on whether the
        // reference is navigation.
        if (scheme != "file"_L1) {
            problem(u"unknown-scheme"_s,
                    navigation ? u"адрес «%1» программа не открывает"_s.arg(value)
                               : u"файл «%1» не покажется: программа не открывает такие "
                                 u"адреса"_s.arg(value));
            return;
        }
        const QUrl url(value);
        const QString host = url.host();
        local = url.path(QUrl::FullyDecoded);
        localBytes = RealPlace::LocalPath(url);
        // A file URL with a host other than localhost leaves the folder; one with no host gives an
        // absolute path.
        if (!host.isEmpty() && host != "localhost"_L1) {
            leavesFolder(page, ref);
            return;
        }
        absolute = true;
    } else if (schemeMatch.hasMatch()) {
        // "C:\...": a Windows drive's path, which the viewer takes for the
        // course's file it ends in.
        localBytes = QByteArray::fromPercentEncoding(value.toUtf8());
        local = QString::fromUtf8(localBytes);
        absolute = true;
    } else {
        // "\\server\..." is a Windows share.
        if (value.startsWith(u"//"_s) || value.startsWith(u"\\\\"_s) || value.startsWith(u"/\\"_s)
            || value.startsWith(u"\\/"_s)) {
            leavesFolder(page, ref);
            return;
        }
        local = value;
        // The query and fragment are cut off before decoding, so "a.htm?x#y" becomes "a.htm".
        // Percent-decoding then yields the raw bytes the name stands for.
        const qsizetype cut = local.indexOf(QRegularExpression(u"[?#]"_s));
        if (cut >= 0)
            local.truncate(cut);
        localBytes = QByteArray::fromPercentEncoding(local.toUtf8());
        local = QString::fromUtf8(localBytes);
        // A path starting with a slash or a backslash is absolute; anything else is taken from the
        // referring folder.
        absolute = local.startsWith(u'/') || local.startsWith(u'\\');
        if (local.isEmpty())
            return; // only a query: the page itself
    }
    // A name that is not UTF-8 names no file as text; the viewer follows its
    // bytes, and so does the check.
    if (local.toUtf8() != localBytes) {
        const QByteArray folder = RealPlace::Resolve(QFile::encodeName(names_.Folder()));
        const QByteArray base = QFile::encodeName(
            joined(names_.Folder(), parentOf(ref.where.isEmpty() ? page.found : ref.where)));
        const QByteArray path = absolute ? localBytes : base + '/' + localBytes;
        if (!RealPlace::IsInside(RealPlace::Resolve(QByteArray(path).replace('\\', '/')), folder)) {
            leavesFolder(page, ref);
            return;
        }
    }
    // Relative addresses are taken from the folder of the style sheet when the reference came from
    // one, and from the page's folder otherwise.
    const QString from = parentOf(ref.where.isEmpty() ? page.found : ref.where);
    const CourseNames::Found found = absolute
        ? names_.FindAddressed(QByteArray(localBytes).replace('\\', '/'))
        : names_.FindBytes((from.isEmpty() ? QByteArray() : from.toUtf8() + '/') + localBytes);
    // Set for every finding made for this reference, then cleared, so add gives each of them the
    // style sheet as its where.
    where_ = ref.where;
    // An outside result for a path in which DriveTails finds drive tails is told as a file on a
    // Windows disk, not as one that leaves the folder.
    if (found.match == CourseNames::Match::Outside
        && !WindowsNames::DriveTails(QString::fromUtf8(localBytes)).isEmpty()) {
        add(page, Severity::Problem, u"windows-disk"_s,
            u"«%1» указывает на файл на диске Windows, а в папке курса такого файла нет"_s.arg(
                ref.value),
            ref.line, ref.value);
    } else {
        // A path taken from the disk root or a Windows drive gets a notice and is then resolved as
        // usual.
        if (found.taken == CourseNames::Found::Taken::FromDiskRoot)
            add(page, Severity::Notice, u"disk-root-path"_s,
                u"«%1» написан от корня диска, как для компакт-диска: программа покажет файл "
                u"курса %2"_s.arg(ref.value, found.relative),
                ref.line, ref.value, found.relative);
        else if (found.taken == CourseNames::Found::Taken::FromWindowsDrive)
            add(page, Severity::Notice, u"windows-drive-path"_s,
                u"«%1» указывает на диск Windows: программа покажет файл курса %2"_s.arg(
                    ref.value, found.relative),
                ref.line, ref.value, found.relative);
        resolved(page, ref, found);
    }
    where_.clear();
}

void Checker::resolved(PageReport &page, const Ref &ref, const CourseNames::Found &found)
{
    if (found.match == CourseNames::Match::Outside) {
        leavesFolder(page, ref);
        return;
    }
    if (found.match == CourseNames::Match::Missing) {
        // Navigation references share link-missing, pictures have picture-missing and every other
        // kind file-missing. Each text gains the path the lookup tried.
        static const QHash<RefKind, std::pair<QString, QString>> missing{
            {RefKind::Link, {u"link-missing"_s, u"ссылка «%1» ведёт в никуда"_s}},
            {RefKind::Frame, {u"link-missing"_s, u"рамка «%1» останется пустой"_s}},
            {RefKind::Refresh, {u"link-missing"_s, u"переход «%1» ведёт в никуда"_s}},
            {RefKind::Picture, {u"picture-missing"_s, u"картинка «%1» не покажется"_s}},
            {RefKind::Style, {u"file-missing"_s, u"стили «%1» не подключатся"_s}},
            {RefKind::Script, {u"file-missing"_s, u"сценарий «%1» не загрузится"_s}},
            {RefKind::Embed, {u"file-missing"_s, u"встроенный файл «%1» не покажется"_s}},
        };
        const auto &[kind, text] = missing.value(ref.kind);
        add(page, Severity::Problem, kind,
            text.arg(ref.value) + u": в курсе нет файла %1"_s.arg(found.relative)
                + (found.foreignNames ? u"; "_s + WindowsNames::ForeignNamesAdvice() : QString()),
            ref.line, ref.value, found.relative);
        return;
    }
    // Other-case and other-form matches add a notice and go on: the file is still checked below as
    // an exact match would be.
    if (found.match == CourseNames::Match::OtherCase) {
        static const QHash<RefKind, QString> what{
            {RefKind::Link, u"ссылка"_s},           {RefKind::Frame, u"рамка"_s},
            {RefKind::Refresh, u"переход"_s},       {RefKind::Picture, u"картинка"_s},
            {RefKind::Style, u"стили"_s},           {RefKind::Script, u"сценарий"_s},
            {RefKind::Embed, u"встроенный файл"_s},
        };
        add(page, Severity::Notice,
            ref.kind == RefKind::Picture ? u"picture-other-case"_s : u"link-other-case"_s,
            u"%1 «%2» находит файл %3 только без учёта регистра букв, как в Windows"_s.arg(
                what.value(ref.kind), ref.value, found.relative),
            ref.line, ref.value, found.relative);
    }
    if (found.match == CourseNames::Match::OtherForm) {
        add(page, Severity::Notice, u"link-other-form"_s,
            u"«%1» находит файл %2 только под именем в другой кодировке или под коротким "
            u"именем Windows: программа его покажет"_s.arg(ref.value, found.relative),
            ref.line, ref.value, found.relative);
    }

    const FileKinds::Kind kind = FileKinds::Of(found.relative);
    using FileKinds::Kind;
    // A reference to a folder ends here with no further finding.
    if (QFileInfo(found.path).isDir())
        return;
    switch (ref.kind) {
    case RefKind::Link:
    case RefKind::Frame:
    case RefKind::Refresh:
        // A page not known yet is queued once; known_ grows here as well as in Run.
        if (kind == Kind::Page) {
            if (!known_.contains(found.relative)) {
                known_.insert(found.relative);
                queue_.append(found.relative);
            }
        } else if (kind == Kind::Flash) {
            addFlash(page, ref, found.relative);
        } else if (kind == Kind::Metafile) {
            addMetafile(page, ref, found.relative);
        } else if (ProgramFiles::IsWindowsProgramName(found.relative)) {
            add(page, Severity::Problem, u"windows-program"_s,
                u"ссылка на программу Windows «%1»: на этом компьютере она не "
                u"запустится"_s.arg(ref.value),
                ref.line, ref.value, found.relative);
        } else if (ProgramFiles::IsProgramFile(found.path)) {
            add(page, Severity::Problem, u"program"_s,
                u"ссылка на программу или ярлык запуска «%1»: программа не запускает их "
                u"из курса"_s.arg(ref.value),
                ref.line, ref.value, found.relative);
        } else if (!FileKinds::ShownInView(kind)) {
            add(page, Severity::Problem, u"attached-file"_s,
                u"ссылка на прилагаемый файл «%1» (%2): откроется в программе компьютера "
                u"для таких файлов, если она есть"_s.arg(ref.value,
                                                         FileKinds::TypeName(found.relative)),
                ref.line, ref.value, found.relative);
        }
        break;
    case RefKind::Picture:
        // A picture that exists is reported only when it is a metafile.
        if (kind == Kind::Metafile)
            addMetafile(page, ref, found.relative);
        break;
    case RefKind::Embed:
        if (kind == Kind::Flash) {
            addFlash(page, ref, found.relative);
        } else if (kind == Kind::Metafile) {
            addMetafile(page, ref, found.relative);
        } else if ((kind == Kind::Video || kind == Kind::Sound)
                   && EmbeddedKinds::PlayedSuffixes().contains(
                       QFileInfo(found.relative).suffix().toLower())) {
            add(page, Severity::Info, u"media-played"_s,
                u"%1 «%2» воспроизведётся на странице"_s.arg(FileKinds::TypeName(found.relative),
                                                             ref.value),
                ref.line, ref.value, found.relative);
        } else if (kind == Kind::Video || kind == Kind::Sound) {
            add(page, Severity::Problem, u"media"_s,
                u"встроенный файл «%1» (%2) не покажется на странице"_s.arg(
                    ref.value, FileKinds::TypeName(found.relative)),
                ref.line, ref.value, found.relative);
        } else if (ProgramFiles::IsProgramFile(found.path)) {
            add(page, Severity::Problem, u"embedded-program"_s,
                u"встроенный файл «%1» — программа: на странице он не покажется и не "
                u"запустится"_s.arg(ref.value),
                ref.line, ref.value, found.relative);
        } else if (!FileKinds::ShownInView(kind)) {
            add(page, Severity::Problem, u"embedded-file"_s,
                u"встроенный файл «%1» (%2) не покажется на странице"_s.arg(
                    ref.value, FileKinds::TypeName(found.relative)),
                ref.line, ref.value, found.relative);
        }
        break;
    case RefKind::Script:
        // Script files are added to scripts_ while the tags are still read, so the script scan
        // after the loop includes them.
        readScript(found.relative);
        break;
    case RefKind::Style:
        // readStyleSheet reads each sheet once per page, including sheets it imports.
        readStyleSheet(page, found.relative);
        break;
    }
}

// Word's and Internet Explorer's single-file pages are read as the viewer
// shows them: the page inside, in the charset its part was sent with, its
// pictures from inside; never the MIME text around them.
void Checker::readArchive(PageReport &page, const QByteArray &bytes, QByteArray *html,
                          QString *charset)
{
    // The reset keeps a failed or non-archive page from keeping the archive of the page before it.
    archive_.reset();
    if (!WebArchive::Looks(bytes))
        return;
    WebArchive archive = WebArchive::Read(bytes);
    const WebArchive::Part *main = archive.Main();
    // Without an HTML main part, html is emptied so the page decodes to nothing, and archive_
    // stays unset.
    if (!main || !main->mediaType.contains("html")) {
        add(page, Severity::Problem, u"web-archive-empty"_s,
            u"файл — веб-страница в одном файле, но страницы в нём нет: она покажется "
            u"пустой"_s,
            0, {}, page.found);
        *html = QByteArray();
        return;
    }
    int pictures = 0;
    // Counts the parts whose media type is an image, for the message.
    for (const WebArchive::Part &part : archive.Parts()) {
        if (part.mediaType.startsWith("image/"))
            ++pictures;
    }
    add(page, Severity::Info, u"web-archive"_s,
        u"веб-страница в одном файле (веб-архив Word или Internet Explorer), картинок внутри: "
        u"%1; программа покажет её, как Internet Explorer"_s.arg(pictures),
        0, {}, page.found);
    *html = main->body;
    *charset = QString::fromLatin1(main->charset);
    // Moved in last, because main points into the local archive: its body and charset must be
    // copied before the move.
    archive_ = std::move(archive);
}

// A frame saved inside a single-file page (Internet Explorer kept a
// frameset's pages so) is one of its parts: its pictures and frames are
// looked for inside, then beside the archive's file, as the viewer serves
// them; their addresses are taken from the frame's own folder.
void Checker::checkArchiveFrame(PageReport &page, const WebArchive::Part &frame)
{
    // Each frame is read once per page, and only while the archive has a main part.
    if (archiveFrames_.contains(frame.location) || !archive_ || !archive_->Main())
        return;
    archiveFrames_.insert(frame.location);
    const QUrl main(archive_->Main()->location);
    const QUrl at(frame.location);
    const QString mainFolder = parentOf(main.path());
    QString folder;
    if (at.scheme() == main.scheme() && at.host() == main.host()
        && at.path().startsWith(mainFolder + u'/'))
        folder = parentOf(at.path().mid(mainFolder.size() + 1));
    static const QRegularExpression schemeRe(u"^[A-Za-z][A-Za-z0-9+.-]*:"_s);
    const PageText text = DecodePage(frame.body, QString::fromLatin1(frame.charset));
    for (const HtmlTag &tag : ScanHtml(text.text)) {
        if (tag.closing)
            continue;
        for (const AddressRule &rule : AddressRules) {
            // Links inside a frame are not followed; only the other address rules, such as
            // pictures and frames, are checked.
            if (tag.name != rule.tag || !tag.Has(rule.attribute) || rule.kind == RefKind::Link)
                continue;
            QString address = tag.Value(rule.attribute).trimmed();
            // Relative addresses gain the frame's folder. Absolute ones, fragments and addresses
            // with a scheme are kept as written.
            if (!folder.isEmpty() && !address.startsWith(u'/') && !address.startsWith(u'#')
                && !schemeRe.match(address).hasMatch())
                address = folder + u'/' + address;
            checkRef(page, {rule.kind, address, 0});
        }
    }
}

// A slide show or a workbook saved as a web page is told as such on its main
// page, the one its parts name as their Main-File; its slides and sheets are
// its parts, not pages of their own.
void Checker::nameExport(PageReport &page, const HtmlTag &meta, const QList<HtmlTag> &tags)
{
    // Only a meta named ProgId counts, and then only for PowerPoint. and Excel. programs.
    if (meta.Value(u"name").compare(u"ProgId"_s, Qt::CaseInsensitive) != 0)
        return;
    const QString progId = meta.Value(u"content").trimmed();
    QString what;
    if (progId.startsWith(u"PowerPoint."_s, Qt::CaseInsensitive))
        what = u"презентация PowerPoint, сохранённая как веб-страница"_s;
    else if (progId.startsWith(u"Excel."_s, Qt::CaseInsensitive))
        what = u"книга Excel, сохранённая как веб-страница"_s;
    else
        return;
    QString mainFile;
    // When several Main-File links are present, the last one wins.
    for (const HtmlTag &tag : tags) {
        if (tag.name == "link"_L1
            && tag.Value(u"rel").compare(u"Main-File"_s, Qt::CaseInsensitive) == 0)
            mainFile = tag.Value(u"href").trimmed();
    }
    // Without a Main-File, the main page is the one outside the export's folder.
    bool main = false;
    if (mainFile.isEmpty()) {
        // The main page is the one outside the folder holding the export's parts:
        // "show_files/slide1.htm" is a part, "show.htm" is the main page.
        const QString folder = parentOf(page.found).section(u'/', -1);
        main = !folder.endsWith(u"_files"_s, Qt::CaseInsensitive)
            && !folder.endsWith(u".files"_s, Qt::CaseInsensitive);
    } else {
        // The percent-decoded Main-File is compared with the page's own file name, ignoring case.
        main = QUrl::fromPercentEncoding(mainFile.toUtf8())
                   .compare(page.found.section(u'/', -1), Qt::CaseInsensitive)
            == 0;
    }
    if (main)
        add(page, Severity::Info, u"office-export"_s, what, meta.line, progId, page.found);
}

// Word's "rely on VML" keeps a drawing only in a comment for Internet
// Explorer; the viewer shows the drawing's picture where the engine can.
void Checker::checkVml(PageReport &page, const QString &text)
{
    // Group 1 is the drawing inside Word's conditional comment. Group 2 is an immediately
    // following [if !vml] block, which gives other browsers a picture.
    static const QRegularExpression drawing(
        uR"re(<!--\[if gte vml 1\]>(.*?)<!\[endif\]-->(\s*<!\[if !vml\]>)?)re"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression source(
        uR"re(<v:imagedata\b[^>]*?\ssrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch &match : drawing.globalMatch(text)) {
        if (match.capturedLength(2) > 0)
            continue; // a picture for other browsers follows
        // Lines are counted from 1 as the newlines before the match, plus one.
        const int line = int(text.left(match.capturedStart()).count(u'\n')) + 1;
        const QRegularExpressionMatch picture = source.match(match.captured(1));
        // The src from whichever quoting form matched. With no v:imagedata it is empty, so addVml
        // reports a drawing with nothing to show, and such findings are not merged.
        addVml(page, picture.captured(1) + picture.captured(2) + picture.captured(3), line);
    }
}

void Checker::addVml(PageReport &page, const QString &src, int line)
{
    // A drawing whose source is a picture the view can show gets a notice; anything else,
    // including no source at all, is a problem.
    if (FileKinds::Of(src) == FileKinds::Kind::Picture)
        add(page, Severity::Notice, u"vml-picture"_s,
            u"рисунок сохранён только в формате VML, который показывал лишь Internet "
            u"Explorer: программа покажет его картинку «%1»"_s.arg(src),
            line, src);
    else
        add(page, Severity::Problem, u"vml"_s,
            u"рисунок сохранён только в формате VML, который показывал лишь Internet "
            u"Explorer: программа его не покажет, на его месте будет заметка; сохраните "
            u"страницу из Word без «Использовать VML»"_s,
            line, src);
}

void Checker::addFlash(PageReport &page, const Ref &ref, const QString &file)
{
    add(page, Severity::Problem, u"flash"_s, u"ролик Flash «%1» не покажется"_s.arg(ref.value),
        ref.line, ref.value, file);
}

void Checker::addMetafile(PageReport &page, const Ref &ref, const QString &file)
{
    add(page, Severity::Problem, u"metafile"_s,
        u"картинка WMF/EMF «%1» не покажется: движок страниц не рисует такие "
        u"картинки"_s.arg(ref.value),
        ref.line, ref.value, file);
}

void Checker::checkStyle(PageReport &page, const QString &css, int firstLine, const QString &where)
{
    for (const auto &[address, line] : styleAddresses(css, firstLine)) {
        // A backslash gets its notice, and the address is still checked below.
        if (address.contains(u'\\')) {
            Finding finding{Severity::Notice,
                            u"style-backslash"_s,
                            line,
                            address,
                            {},
                            u"адрес «%1» в стилях записан с обратной косой чертой, как в "
                            u"Windows: программа прочтёт её как «/»"_s.arg(address)};
            finding.where = where;
            add(page, std::move(finding));
        }
        // A leading '@' marks an import, checked as a style sheet; every other address is checked
        // as a picture. where makes them resolve from the sheet's folder.
        if (address.startsWith(u'@'))
            checkRef(page, {RefKind::Style, address.mid(1), line, where});
        else
            checkRef(page, {RefKind::Picture, address, line, where});
    }
}

void Checker::readStyleSheet(PageReport &page, const QString &relative)
{
    // Each sheet is read once per page; styleSheets_ is cleared at the start of each page.
    if (styleSheets_.contains(relative))
        return;
    styleSheets_.insert(relative);
    QFile file;
    if (!openCourseFile(file, relative))
        return;
    // The page's encoding is passed to DecodeResource. Lines count from 1 within the sheet.
    checkStyle(page, DecodeResource(file.readAll(), encoding_), 1, relative);
}

void Checker::readScript(const QString &relative)
{
    QFile file;
    if (!openCourseFile(file, relative))
        return;
    // The file becomes a script block whose where is the file, with lines counted from 1 within
    // it.
    scripts_.append(
        {ScriptSource::Kind::Block, DecodeResource(file.readAll(), encoding_), 1, relative});
}

void Checker::measure(CourseReport &report) const
{
    QList<SizeEntry> pages, pictures;
    const QString root = names_.Folder();
    // Every file is counted, hidden and system ones too, through all subfolders, whether or not a
    // page refers to it.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        ++report.files;
        report.bytes += info.size();
        const FileKinds::Kind kind = FileKinds::Of(info.fileName());
        // The path relative to the course folder, whether or not the folder's name ends in a
        // slash.
        const QString relative = info.filePath().mid(root.size() + (root.endsWith(u'/') ? 0 : 1));
        if (kind == FileKinds::Kind::Page)
            pages.append({relative, info.size()});
        else if (kind == FileKinds::Kind::Picture || kind == FileKinds::Kind::Metafile)
            pictures.append({relative, info.size()});
    }
    auto largest = [](QList<SizeEntry> &entries) {
        std::sort(entries.begin(), entries.end(), [](const SizeEntry &a, const SizeEntry &b) {
            // Largest first, ties broken by path so the order is the same each run; only the first
            // three are kept.
            return a.bytes != b.bytes ? a.bytes > b.bytes : a.path < b.path;
        });
        if (entries.size() > LargestShown)
            entries.resize(LargestShown);
        return entries;
    };
    report.largestPages = largest(pages);
    report.largestPictures = largest(pictures);
}

} // namespace

CourseReport CheckCourse(const QString &folder)
{
    // A new Checker for each call, so no state carries from one course to the next.
    return Checker(folder).Run();
}
