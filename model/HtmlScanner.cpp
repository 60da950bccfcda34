/*
 * Splits a page's text into tags and, when asked, the runs of text between them, in one forward
 * pass. ScanHtml builds a Scanner, whose Run finds each '<', decides whether it opens markup, and
 * hands tags to readTag and the bodies of raw-text elements to readContent. Every move of the
 * position goes through advanceTo, which keeps the line count that each tag records. Attribute
 * values are decoded by DecodeEntities as they are read, while text runs are left as written.
 */
#include "HtmlScanner.h"

using namespace Qt::StringLiterals;

namespace {

bool isNameStart(QChar c)
{
    // Only ASCII letters start a name, so "<1" or "< b" stays text.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Elements whose text is never markup.
bool isRawText(const QString &name)
{
    // Compared with the lower-cased name from readTag, so these must stay in lower case.
    return name == "script"_L1 || name == "style"_L1 || name == "xmp"_L1 || name == "textarea"_L1
        || name == "title"_L1 || name == "plaintext"_L1;
}

class Scanner
{
public:
    Scanner(QStringView text, QList<HtmlText> *texts)
        : text_(text)
        , texts_(texts)
    {}

    QList<HtmlTag> Run()
    {
        QList<HtmlTag> tags;
        qsizetype textFrom = 0;
        // A run is recorded with beforeTag set to the current tag count, which is the index the
        // next appended tag will take. Nothing is recorded for an empty run or when no list was
        // given.
        const auto flushText = [&](qsizetype to) {
            if (texts_ && to > textFrom)
                texts_->append({tags.size(), text_.mid(textFrom, to - textFrom)});
        };
        while (pos_ < text_.size()) {
            const qsizetype lt = text_.indexOf(u'<', pos_);
            if (lt < 0)
                break;
            advanceTo(lt);
            // Decided before the branches below so that the text is cut at the same point they
            // treat as markup.
            const bool markup = text_.mid(pos_).startsWith(u"<!--")
                || (pos_ + 1 < text_.size()
                    && (text_[pos_ + 1] == u'!' || text_[pos_ + 1] == u'?'
                        || isNameStart(text_[pos_ + 1])
                        || (text_[pos_ + 1] == u'/' && pos_ + 2 < text_.size()
                            && isNameStart(text_[pos_ + 2]))));
            if (markup)
                flushText(pos_);
            if (text_.mid(pos_).startsWith(u"<!--")) {
                skipPast(u"-->", pos_ + 4);
            } else if (pos_ + 1 < text_.size()
                       && (text_[pos_ + 1] == u'!' || text_[pos_ + 1] == u'?')) {
                skipPast(u">", pos_ + 2);
            } else if (pos_ + 2 < text_.size() && text_[pos_ + 1] == u'/'
                       && isNameStart(text_[pos_ + 2])) {
                HtmlTag tag = readTag(pos_ + 2);
                tag.closing = true;
                tags.append(std::move(tag));
            } else if (pos_ + 1 < text_.size() && isNameStart(text_[pos_ + 1])) {
                HtmlTag tag = readTag(pos_ + 1);
                // readContent leaves pos_ at "</name", so the next pass reads the closing tag as
                // usual. Setting textFrom afterwards keeps the content out of the text runs.
                if (isRawText(tag.name))
                    readContent(tag);
                tags.append(std::move(tag));
            } else {
                // A stray '<' is stepped over without moving textFrom, so it stays inside the
                // surrounding text run.
                advanceTo(pos_ + 1);
            }
            if (markup)
                textFrom = pos_;
        }
        flushText(text_.size());
        return tags;
    }

private:
    void advanceTo(qsizetype to)
    {
        to = std::min(to, text_.size());
        // Lines are counted only here, so any jump of pos_ that bypasses advanceTo would leave
        // later tags with wrong line numbers.
        line_ += int(text_.mid(pos_, to - pos_).count(u'\n'));
        pos_ = to;
    }

    void skipPast(QStringView end, qsizetype from)
    {
        const qsizetype at = text_.indexOf(end, from);
        advanceTo(at < 0 ? text_.size() : at + end.size());
    }

    HtmlTag readTag(qsizetype nameStart)
    {
        HtmlTag tag;
        tag.line = line_;
        qsizetype i = nameStart;
        // The name stops at a space, '>' or '/', so "<br/>" gives "br".
        while (i < text_.size() && !isSpace(text_[i]) && text_[i] != u'>' && text_[i] != u'/')
            ++i;
        tag.name = text_.mid(nameStart, i - nameStart).toString().toLower();
        for (;;) {
            // Slashes between attributes are skipped like spaces, which makes the self-closing "/"
            // of "<img src=a.png />" vanish.
            while (i < text_.size() && (isSpace(text_[i]) || text_[i] == u'/'))
                ++i;
            if (i >= text_.size() || text_[i] == u'>')
                break;
            const qsizetype start = i;
            // A '/' ends a name only after its first character. In "<a href=x.htm>" this loop
            // stops at '=' with the name "href", and the value "x.htm" is read below.
            while (i < text_.size() && !isSpace(text_[i]) && text_[i] != u'>' && text_[i] != u'='
                   && !(text_[i] == u'/' && i > start))
                ++i;
            if (i == start) // a lone '=' or quote
                ++i;
            QString name = text_.mid(start, i - start).toString().toLower();
            qsizetype j = i;
            while (j < text_.size() && isSpace(text_[j]))
                ++j;
            QString value;
            if (j < text_.size() && text_[j] == u'=') {
                ++j;
                while (j < text_.size() && isSpace(text_[j]))
                    ++j;
                if (j < text_.size() && (text_[j] == u'"' || text_[j] == u'\'')) {
                    const QChar quote = text_[j];
                    // A '>' inside a closed quote stays in the value, so title="a>b" gives "a>b".
                    qsizetype end = text_.indexOf(quote, j + 1);
                    // An unclosed quote ends with the tag.
                    if (end < 0) {
                        end = text_.indexOf(u'>', j + 1);
                        if (end < 0)
                            end = text_.size();
                        value = text_.mid(j + 1, end - j - 1).toString();
                        // i stays on the '>' so that the loop's check ends the tag there.
                        i = end;
                    } else {
                        value = text_.mid(j + 1, end - j - 1).toString();
                        i = end + 1;
                    }
                } else {
                    const qsizetype start = j;
                    while (j < text_.size() && !isSpace(text_[j]) && text_[j] != u'>')
                        ++j;
                    value = text_.mid(start, j - start).toString();
                    i = j;
                }
            }
            if (!name.isEmpty())
                tag.attributes.append({std::move(name), DecodeEntities(value)});
        }
        // Moves past the '>', or to the end when the tag is never closed.
        advanceTo(std::min(i + 1, text_.size()));
        return tag;
    }

    void readContent(HtmlTag &tag)
    {
        tag.contentLine = line_;
        const QString end = u"</"_s + tag.name;
        qsizetype at = pos_;
        for (;;) {
            at = text_.indexOf(end, at, Qt::CaseInsensitive);
            if (at < 0) {
                // Without a closing tag the content runs to the end of the text.
                at = text_.size();
                break;
            }
            const qsizetype after = at + end.size();
            // Only a whole name counts, so "</scripts" inside a script is skipped while
            // "</SCRIPT>" or "</script >" ends it.
            if (after >= text_.size() || isSpace(text_[after]) || text_[after] == u'>'
                || text_[after] == u'/')
                break;
            at = after;
        }
        tag.content = text_.mid(pos_, at - pos_).toString();
        advanceTo(at);
    }

    QStringView text_;
    QList<HtmlText> *texts_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

} // namespace

bool HtmlTag::Has(QStringView attribute) const
{
    // The first attribute of that name wins. Names are stored lower case, so the argument must be
    // lower case too.
    for (const auto &[name, value] : attributes) {
        if (name == attribute)
            return true;
    }
    return false;
}

QString HtmlTag::Value(QStringView attribute) const
{
    for (const auto &[name, value] : attributes) {
        if (name == attribute)
            return value.trimmed();
    }
    return {};
}

QList<HtmlTag> ScanHtml(QStringView text, QList<HtmlText> *texts)
{
    return Scanner(text, texts).Run();
}

QString DecodeEntities(QStringView value)
{
    // The usual case with no reference returns the text unchanged, without building a new string.
    if (!value.contains(u'&'))
        return value.toString();
    static const std::pair<QStringView, QChar> named[] = {
        {u"amp", u'&'},
        {u"lt", u'<'},
        {u"gt", u'>'},
        {u"quot", u'"'},
        {u"apos", u'\''},
        {u"nbsp", QChar(0xa0)},
        // What Russian pages of the time wrote in their text.
        {u"laquo", QChar(0xab)},
        {u"raquo", QChar(0xbb)},
        {u"mdash", QChar(0x2014)},
        {u"ndash", QChar(0x2013)},
        {u"hellip", QChar(0x2026)},
        {u"copy", QChar(0xa9)},
        {u"reg", QChar(0xae)},
        {u"deg", QChar(0xb0)},
        {u"shy", QChar(0xad)},
        {u"bull", QChar(0x2022)},
        {u"middot", QChar(0xb7)},
    };
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            out += value[i];
            continue;
        }
        const qsizetype semi = value.indexOf(u';', i + 1);
        // At most nine characters may sit between '&' and ';', enough for "&hellip;". A reference
        // with no ';', such as "&amp", stays as written.
        if (semi < 0 || semi - i > 10) {
            out += value[i];
            continue;
        }
        const QStringView entity = value.mid(i + 1, semi - i - 1);
        bool done = false;
        if (entity.startsWith(u'#')) {
            bool ok = false;
            // "&#1049;" gives code 1049 (0x419) and "&#x41;" gives 'A'. A bare "&#;" fails to
            // parse and stays as written.
            const uint code = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X')
                ? entity.mid(2).toUInt(&ok, 16)
                : entity.mid(1).toUInt(&ok, 10);
            // A code of zero or past 0x10FFFF is left as text.
            if (ok && code > 0 && code <= 0x10ffff) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
                done = true;
            }
        } else {
            for (const auto &[name, c] : named) {
                // Names match in any case, so "&AMP;" also decodes.
                if (entity.compare(name, Qt::CaseInsensitive) == 0) {
                    out += c;
                    done = true;
                    break;
                }
            }
        }
        // On failure only the '&' is copied and the scan goes on from the next character, so the
        // rest of the reference passes through as text.
        if (done)
            i = semi;
        else
            out += value[i];
    }
    return out;
}
