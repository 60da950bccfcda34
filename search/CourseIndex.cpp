#include "CourseIndex.h"

#include "QueryText.h"
#include "Sections.h"

#include <QFileInfo>
#include <QSet>

#include <xapian.h>

#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// How much more a word counts in a page's title and in its headings than in
// its text.
constexpr Xapian::termcount TitleWeight = 5;
constexpr Xapian::termcount HeadingWeight = 3;
// A gap in word positions between the title, the headings and the text, so
// that a phrase never runs from one into the next.
constexpr Xapian::termpos FieldGap = 100;

// About 200 characters: the library measures a snippet in bytes of UTF-8,
// which is two for a Russian letter.
constexpr int SnippetChars = 200;

// Russian stems, with «ё» read as «е» first: the library lowercases a word
// before it asks, and «жёсткий» and «жесткого» are one word to a reader.
// A course writes the same few thousand words again and again, so each one's
// stem is kept once found.
class RussianStem final : public Xapian::StemImplementation
{
public:
    std::string operator()(const std::string &word) override
    {
        if (const auto known = stems_.find(word); known != stems_.end())
            return known->second;
        std::string plain = word;
        for (std::string::size_type at = 0; (at = plain.find("\xd1\x91", at)) != std::string::npos;)
            plain.replace(at, 2, "\xd0\xb5");
        if (stems_.size() >= MaxKept)
            stems_.clear();
        return stems_.emplace(word, russian_(plain)).first->second;
    }
    std::string get_description() const override { return "russian, yo as ye"; }

private:
    static constexpr size_t MaxKept = 100000;
    Xapian::Stem russian_{"russian"};
    std::unordered_map<std::string, std::string> stems_;
};

Xapian::Stem stemmer()
{
    return Xapian::Stem(new RussianStem);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Words as the vocabulary for suggestions keeps them.
QStringList wordsOf(const QString &text)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text[i].isLetterOrNumber();
        if (letter && start < 0) {
            start = i;
        } else if (!letter && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

QString folded(const QString &word)
{
    return QueryText::Normalised(word).toLower();
}

// The optimal string alignment distance, with a cap: more than cap is cap + 1.
int distance(QStringView a, QStringView b, int cap)
{
    if (std::abs(a.size() - b.size()) > cap)
        return cap + 1;
    const qsizetype n = b.size();
    QList<int> before(n + 1), previous(n + 1), current(n + 1);
    for (qsizetype j = 0; j <= n; ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        int least = current[0];
        for (qsizetype j = 1; j <= n; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
            least = std::min(least, current[j]);
        }
        if (least > cap)
            return cap + 1;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[n], cap + 1);
}

} // namespace

struct CourseIndex::Store
{
    Xapian::WritableDatabase database{std::string(), Xapian::DB_BACKEND_INMEMORY};
    Xapian::TermGenerator generator;

    Store()
    {
        Settle();
        // Every word by its stem only, with its positions: a phrase matches
        // the words in any of their forms, and the index is half the size.
        generator.set_stemming_strategy(Xapian::TermGenerator::STEM_ALL_Z);
    }

    // A fresh stemmer for the generator, so that the stems it kept while the
    // course was read go once it has been read.
    void Settle() { generator.set_stemmer(stemmer()); }

    struct Matches
    {
        Xapian::MSet all;  // pages with every word
        Xapian::MSet some; // pages with any of them
        // The words to mark in a snippet: the library marks a phrase only
        // where its words stand as the query wrote them, so a phrase's words
        // are marked one by one.
        Xapian::MSet marks;
        bool Empty() const { return all.empty() && some.empty(); }
    };

    Matches Find(const QString &query, int limit) const
    {
        Xapian::QueryParser parser;
        parser.set_stemmer(stemmer());
        parser.set_stemming_strategy(Xapian::QueryParser::STEM_ALL_Z);
        // The query is lowercased first, so "AND", "OR" and "NOT" are words,
        // as a student means them; a phrase in quotes is the one operator.
        const std::string text = utf8(query.toLower());
        const unsigned flags = Xapian::QueryParser::FLAG_PHRASE;
        const Xapian::doccount total = database.get_doccount();
        Matches matches;
        parser.set_default_op(Xapian::Query::OP_AND);
        Xapian::Enquire all(database);
        all.set_query(parser.parse_query(text, flags));
        matches.all = all.get_mset(0, limit, total);
        parser.set_default_op(Xapian::Query::OP_OR);
        Xapian::Enquire some(database);
        some.set_query(parser.parse_query(text, flags));
        matches.some = some.get_mset(0, limit, total);
        if (query.contains(u'"')) {
            Xapian::Enquire words(database);
            words.set_query(parser.parse_query(utf8(QString(query).remove(u'"').toLower()), 0));
            matches.marks = words.get_mset(0, 1);
        } else {
            matches.marks = matches.some;
        }
        return matches;
    }
};

CourseIndex::CourseIndex()
    : store_(std::make_unique<Store>())
{}

CourseIndex::~CourseIndex() = default;

std::unique_ptr<CourseIndex> CourseIndex::Build(const QString &folder,
                                                const std::atomic<bool> *stop)
{
    auto index = std::make_unique<CourseIndex>();
    index->folder_ = folder;
    // Memory running out on a course too large for it leaves the pages read
    // so far to search, and the viewer running: this runs in a thread whose
    // exceptions would end the program.
    try {
        index->stamps_ = ReadCourse(
            folder, [&index](CourseFile &&file) { index->Add(file); }, stop);
    } catch (const std::exception &) {}
    index->store_->Settle();
    return index;
}

void CourseIndex::Add(const CourseFile &file)
{
    const PageContent &content = file.content;
    if (!content.HasBodyText())
        wordless_.append({file.relative, content.pictures, content.frames});
    if (!content.HasWords())
        return;
    Page page{file.relative, {}, file.section};
    if (file.sectionPage && file.section >= 0)
        page.name = Sections[file.section].Text.toString();
    else
        page.name = content.Name();
    if (page.name.isEmpty())
        page.name = QFileInfo(file.relative).fileName();

    // A section page is also found by the name the tree gives it.
    const QString title = file.sectionPage && page.name != content.title
        ? page.name + u' ' + content.title
        : content.title;
    const QString text = QString(content.text).remove(QChar(0xad));
    // Each word once a page: how many pages write it. A page writes a few
    // hundred words thousands of times, so each is lowercased once.
    const QString plain = QueryText::Normalised(title + u' ' + content.headings + u' ' + text);
    QSet<QStringView> written;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= plain.size(); ++i) {
        const bool letter = i < plain.size() && plain[i].isLetterOrNumber();
        if (letter && start < 0) {
            start = i;
        } else if (!letter && start >= 0) {
            if (i - start >= 3)
                written.insert(QStringView(plain).sliced(start, i - start));
            start = -1;
        }
    }
    QSet<QString> pageWords;
    for (QStringView word : std::as_const(written))
        pageWords.insert(word.toString().toLower());
    for (const QString &word : std::as_const(pageWords))
        ++words_[word];

    try {
        Xapian::Document document;
        Xapian::TermGenerator &generator = store_->generator;
        generator.set_document(document);
        generator.index_text(utf8(QString(title).remove(QChar(0xad))), TitleWeight);
        generator.increase_termpos(FieldGap);
        generator.index_text(utf8(QString(content.headings).remove(QChar(0xad))), HeadingWeight);
        generator.increase_termpos(FieldGap);
        generator.index_text(utf8(text));
        // The snippet is cut from the text the student reads, headings
        // first; kept packed, as it is read only for the pages shown.
        const QByteArray packed = qCompress(
            (content.headings.isEmpty() ? text : content.headings + u". "_s + text).toUtf8(), 1);
        document.set_data(std::string(packed.constData(), size_t(packed.size())));
        store_->database.add_document(document);
        pages_.append(std::move(page));
    } catch (const Xapian::Error &) {
        // A page the library could not take is not found, as if it had no words.
        if (content.HasBodyText())
            wordless_.append({file.relative, content.pictures, content.frames});
    }
}

SearchAnswer CourseIndex::Search(const QString &query, int limit) const
{
    SearchAnswer answer;
    answer.query = query;
    limit = std::max(limit, 1);
    if (query.trimmed().isEmpty() || pages_.isEmpty())
        return answer;
    try {
        Store::Matches matches = store_->Find(query, limit);
        if (matches.Empty()) {
            const QString meant = QueryText::FromWrongLayout(query);
            if (!meant.isEmpty()) {
                Store::Matches other = store_->Find(meant, limit);
                if (!other.Empty()) {
                    answer.searchedFor = meant;
                    matches = std::move(other);
                }
            }
        }
        if (matches.Empty()) {
            answer.suggestion = suggest(query);
            if (answer.suggestion.isEmpty()) {
                const QString meant = QueryText::FromWrongLayout(query);
                if (!meant.isEmpty())
                    answer.suggestion = suggest(meant);
            }
            return answer;
        }

        answer.found = int(matches.some.get_matches_estimated());
        const Xapian::Stem stem = stemmer();
        const auto add = [&](const Xapian::MSetIterator &match) {
            const Xapian::docid id = *match;
            if (id == 0 || id > Xapian::docid(pages_.size()))
                return;
            const Page &page = pages_[id - 1];
            const QByteArray unpacked
                = qUncompress(QByteArray::fromStdString(match.get_document().get_data()));
            const std::string text(unpacked.constData(), size_t(unpacked.size()));
            // Bytes per character of this text, for the library's measure.
            const auto lead = std::count_if(text.begin(), text.end(),
                                            [](char c) { return (c & 0xc0) != 0x80; });
            const double perChar = lead > 0 ? double(text.size()) / double(lead) : 1.0;
            const std::string snippet = matches.marks.snippet(
                text, size_t(SnippetChars * perChar), stem, Xapian::MSet::SNIPPET_BACKGROUND_MODEL,
                "<mark>", "</mark>", "\xe2\x80\xa6");
            answer.hits.append(
                {page.relative, page.name, page.section, QString::fromStdString(snippet)});
        };
        QSet<Xapian::docid> shown;
        for (auto match = matches.all.begin(); match != matches.all.end(); ++match) {
            shown.insert(*match);
            add(match);
        }
        for (auto match = matches.some.begin();
             match != matches.some.end() && answer.hits.size() < limit; ++match) {
            if (!shown.contains(*match))
                add(match);
        }
    } catch (const Xapian::Error &) {
        // A query the library cannot take finds nothing; the index is as it was.
        answer.found = 0;
        answer.hits.clear();
    } catch (const std::exception &) {
        // Nor does one it had no memory for; no exception leaves for Qt's events.
        answer.found = 0;
        answer.hits.clear();
    }
    return answer;
}

// The library's spelling suggestions need a database kept on disk; this one
// is in memory only. So a misspelt word is matched against the course's own
// words: the nearest by edit distance, the one on most pages among equals.
QString CourseIndex::suggest(const QString &query) const
{
    const QString asked = folded(query);
    QString suggestion = asked;
    bool changed = false;
    qsizetype shift = 0;
    qsizetype from = 0;
    for (const QString &word : wordsOf(asked)) {
        const qsizetype at = asked.indexOf(word, from);
        from = at + word.size();
        if (word.size() < 3 || words_.contains(word))
            continue;
        const int cap = word.size() <= 4 ? 1 : 2;
        QString best;
        int bestDistance = cap + 1;
        int bestCount = 0;
        for (auto known = words_.cbegin(); known != words_.cend(); ++known) {
            const int d = distance(word, known.key(), cap);
            const bool better = d < bestDistance
                || (d == bestDistance && d <= cap
                    && (known.value() > bestCount
                        || (known.value() == bestCount && known.key() < best)));
            if (better) {
                best = known.key();
                bestDistance = d;
                bestCount = known.value();
            }
        }
        if (best.isEmpty())
            continue;
        suggestion.replace(at + shift, word.size(), best);
        shift += best.size() - word.size();
        changed = true;
    }
    if (!changed)
        return {};
    return store_->Find(suggestion, 1).Empty() ? QString() : suggestion;
}

QString SearchAnswer::Words() const
{
    return QString(searchedFor.isEmpty() ? query : searchedFor).remove(u'"').simplified();
}
