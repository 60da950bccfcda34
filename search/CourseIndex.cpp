#include "CourseIndex.h"

#include "MatchExpression.h"
#include "QueryText.h"
#include "Sections.h"
#include "StemmedWords.h"
#include "TextIndex.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// About 200 characters of Russian text, at eight to a word with its space.
constexpr int SnippetWords = 20;

// The words of text, by the rule the index cuts words by.
QList<QStringView> wordsOf(QStringView text)
{
    QList<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && StemmedWords::InWord(text[i].unicode());
        if (letter && start < 0) {
            start = i;
        } else if (!letter && start >= 0) {
            words.append(text.sliced(start, i - start));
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
    TextIndex text;

    struct Matches
    {
        QList<qint64> all;  // pages with every word, best first
        QList<qint64> some; // pages with any of them
        int found = 0;      // how many have any
        QByteArray marked;  // what a snippet marks: any of the words
        bool Empty() const { return all.isEmpty() && some.isEmpty(); }
    };

    Matches Find(const QString &query, int limit) const
    {
        Matches matches;
        const MatchExpression expression = MatchExpressionOf(query);
        if (expression.IsEmpty())
            return matches;
        const TextIndex::Found some = text.Find(expression.any, limit);
        matches.some = some.best;
        matches.found = some.count;
        matches.marked = expression.any;
        // One word or one phrase: every is any.
        matches.all = expression.every == expression.any ? some.best
                                                         : text.Find(expression.every, limit).best;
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
    index->store_->text.Settle();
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
    for (const QStringView word : wordsOf(plain)) {
        if (word.size() >= 3)
            written.insert(word);
    }
    QSet<QString> pageWords;
    for (QStringView word : std::as_const(written))
        pageWords.insert(word.toString().toLower());
    for (const QString &word : std::as_const(pageWords))
        ++words_[word];

    // The snippet is cut from the text the student reads, headings first.
    const QString body = content.headings.isEmpty() ? text : content.headings + u". "_s + text;
    if (store_->text.Add(pages_.size() + 1, QString(title).remove(QChar(0xad)), content.headings,
                         body)) {
        pages_.append(std::move(page));
    } else if (content.HasBodyText()) {
        // A page the index could not take is not found, as if it had no words.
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

        answer.found = matches.found;
        QList<qint64> shown;
        for (const QList<qint64> &ids : {matches.all, matches.some}) {
            for (const qint64 id : ids) {
                if (shown.size() < limit && id > 0 && id <= pages_.size() && !shown.contains(id))
                    shown.append(id);
            }
        }
        // Snippets only for the pages shown: each is cut from a page's text.
        for (const qint64 id : std::as_const(shown)) {
            const Page &page = pages_[id - 1];
            answer.hits.append({page.relative, page.name, page.section,
                                store_->text.Snippet(matches.marked, id, SnippetWords)});
        }
    } catch (const std::exception &) {
        // A query there was no memory for finds nothing; no exception leaves
        // for Qt's events.
        answer.found = 0;
        answer.hits.clear();
    }
    return answer;
}

// A misspelt word is matched against the course's own words: the nearest by
// edit distance, the one on most pages among equals.
QString CourseIndex::suggest(const QString &query) const
{
    const QString asked = folded(query);
    QString suggestion = asked;
    bool changed = false;
    qsizetype shift = 0;
    for (const QStringView word : wordsOf(asked)) {
        const qsizetype at = word.data() - asked.data();
        if (word.size() < 3 || words_.contains(word.toString()))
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
