#include "PageContent.h"

#include "HtmlScanner.h"
#include "PageText.h"
#include "ScriptWays.h"
#include "SymbolFonts.h"
#include "WebArchive.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Tags that start a line where they are: text on either side is two words
// even with no space between. Inline tags (b, i, span, a, font) do not:
// «ж<b>ё</b>сткий» is one word.
bool breaksWords(const QString &name)
{
    static const QSet<QString> blocks{
        u"address"_s,  u"article"_s, u"aside"_s,  u"blockquote"_s, u"br"_s,     u"button"_s,
        u"caption"_s,  u"center"_s,  u"dd"_s,     u"div"_s,        u"dl"_s,     u"dt"_s,
        u"fieldset"_s, u"figure"_s,  u"footer"_s, u"form"_s,       u"frame"_s,  u"h1"_s,
        u"h2"_s,       u"h3"_s,      u"h4"_s,     u"h5"_s,         u"h6"_s,     u"header"_s,
        u"hr"_s,       u"iframe"_s,  u"img"_s,    u"input"_s,      u"legend"_s, u"li"_s,
        u"main"_s,     u"menu"_s,    u"nav"_s,    u"ol"_s,         u"option"_s, u"p"_s,
        u"pre"_s,      u"section"_s, u"select"_s, u"table"_s,      u"tbody"_s,  u"td"_s,
        u"tfoot"_s,    u"th"_s,      u"thead"_s,  u"tr"_s,         u"ul"_s,     u"body"_s,
        u"head"_s,     u"html"_s,    u"title"_s,  u"object"_s,     u"applet"_s, u"embed"_s,
    };
    return blocks.contains(name);
}

int headingLevel(const QString &name)
{
    if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6')
        return name[1].digitValue();
    return 0;
}

QString collapsed(const QString &text)
{
    // Written in place, as the page's whole text passes here.
    QString out(text.size(), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *end = begin;
    bool space = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space && end != begin)
            *end++ = u' ';
        space = false;
        *end++ = c;
    }
    out.truncate(end - begin);
    return out;
}

QString refreshTarget(const HtmlTag &tag)
{
    static const QRegularExpression url(uR"(url\s*=\s*['"]?([^'"]*))"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = url.match(tag.Value(u"content"));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace

QString PageContent::Name() const
{
    if (!title.isEmpty())
        return title;
    return headings.section(u'\n', 0, 0);
}

namespace {

bool hasWord(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

bool PageContent::HasWords() const
{
    return HasBodyText() || hasWord(title);
}

bool PageContent::HasBodyText() const
{
    return hasWord(text) || hasWord(headings);
}

namespace {

PageContent readHtml(const PageText &decoded)
{
    QList<HtmlText> runs;
    const QList<HtmlTag> tags = ScanHtml(decoded.text, &runs);

    PageContent page;
    QString text;
    QString heading;
    QStringList headings;
    int inHeading = 0;
    int hidden = 0; // inside noscript: shown only where scripts are off, and they are on
    // Text in the symbol fonts of Windows is read as the characters the
    // viewer shows for it (α, ≤, ✔), as Word and <font face> set them.
    QList<std::pair<QString, SymbolFonts::Font>> fonts;
    const auto fontNow = [&fonts] {
        return fonts.isEmpty() ? SymbolFonts::Font::None : fonts.last().second;
    };
    qsizetype run = 0;
    const auto addRuns = [&](qsizetype beforeTag) {
        for (; run < runs.size() && runs[run].beforeTag <= beforeTag; ++run) {
            if (hidden > 0)
                continue;
            const QString words = DecodeEntities(runs[run].text);
            (inHeading ? heading : text) += fontNow() == SymbolFonts::Font::None
                ? words
                : SymbolFonts::Text(fontNow(), words, decoded.encoding);
        }
    };
    for (qsizetype i = 0; i < tags.size(); ++i) {
        addRuns(i);
        const HtmlTag &tag = tags[i];
        const QString &name = tag.name;
        if (!fonts.isEmpty() && fonts.last().first == name) {
            // Its end, or a paragraph begun without ending the one before.
            fonts.removeLast();
        }
        if (!tag.closing) {
            SymbolFonts::Font font = name == "font"_L1
                ? SymbolFonts::Named(tag.Value(u"face").section(u',', 0, 0))
                : SymbolFonts::Font::None;
            if (tag.Has(u"style"))
                font = SymbolFonts::InStyle(tag.Value(u"style"));
            if (font != SymbolFonts::Font::None)
                fonts.append({name, font});
        }
        if (name == "noscript"_L1) {
            hidden = std::max(0, hidden + (tag.closing ? -1 : 1));
            continue;
        }
        if (const int level = headingLevel(name)) {
            if (tag.closing && inHeading) {
                const QString done = collapsed(heading);
                if (!done.isEmpty())
                    headings.append(done);
                heading.clear();
                inHeading = 0;
            } else if (!tag.closing) {
                inHeading = level;
            }
            continue;
        }
        if (breaksWords(name))
            (inHeading ? heading : text) += u'\n';
        if (tag.closing)
            continue;
        // A script's way on leads where a link does; one that runs as the
        // page loads shows another page in its place, as a refresh does.
        for (const auto &[attribute, value] : tag.attributes) {
            if (attribute.startsWith(u"on"_s)) {
                for (const ScriptWays::Way &way : ScriptWays::In(value))
                    page.links.append(way.address);
            }
        }
        if (name == "script"_L1) {
            for (const ScriptWays::Way &way : ScriptWays::In(tag.content)) {
                page.links.append(way.address);
                ++page.frames;
            }
        }
        if (name == "title"_L1) {
            if (page.title.isEmpty())
                page.title = collapsed(DecodeEntities(tag.content));
        } else if (name == "xmp"_L1 || name == "textarea"_L1 || name == "plaintext"_L1) {
            // Shown as it is written, markup and all.
            if (!hidden)
                text += u'\n' + tag.content + u'\n';
        } else if (name == "a"_L1 || name == "area"_L1) {
            if (tag.Has(u"href"))
                page.links.append(tag.Value(u"href"));
        } else if (name == "frame"_L1 || name == "iframe"_L1) {
            if (tag.Has(u"src")) {
                page.links.append(tag.Value(u"src"));
                ++page.frames;
            }
        } else if (name == "meta"_L1) {
            if (tag.Value(u"http-equiv").compare(u"refresh"_s, Qt::CaseInsensitive) == 0) {
                const QString target = refreshTarget(tag);
                if (!target.isEmpty()) {
                    page.links.append(target);
                    ++page.frames;
                }
            }
        } else if (name == "img"_L1
                   || (name == "input"_L1
                       && tag.Value(u"type").compare(u"image"_s, Qt::CaseInsensitive) == 0)) {
            ++page.pictures;
        }
    }
    addRuns(tags.size());
    if (inHeading) {
        const QString done = collapsed(heading);
        if (!done.isEmpty())
            headings.append(done);
    }
    page.headings = headings.join(u'\n');
    page.text = collapsed(text);
    return page;
}

} // namespace

PageContent ReadPageContent(const QByteArray &bytes)
{
    // A single-file web page is read as its page, never as its MIME text.
    if (WebArchive::Looks(bytes)) {
        const WebArchive archive = WebArchive::Read(bytes);
        const WebArchive::Part *main = archive.Main();
        if (!main)
            return {};
        PageContent page = readHtml(DecodePage(main->body, QString::fromLatin1(main->charset)));
        // The pages of its frames were saved inside it too, and are read
        // where the student reads them: in it.
        for (const WebArchive::Part &part : archive.Parts()) {
            if (&part == main || part.mediaType != "text/html")
                continue;
            const PageContent frame
                = readHtml(DecodePage(part.body, QString::fromLatin1(part.charset)));
            page.text = (page.text + u' ' + frame.text).trimmed();
            if (!frame.headings.isEmpty())
                page.headings += (page.headings.isEmpty() ? QString() : u"\n"_s) + frame.headings;
            page.pictures += frame.pictures;
        }
        return page;
    }
    return readHtml(DecodePage(bytes));
}
