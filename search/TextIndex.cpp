#include "TextIndex.h"

#include "StemmedWords.h"

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What snippet() puts around a match: control characters no page's text
// keeps (storable leaves them out), so the text can be escaped before they
// become marks.
constexpr char16_t MarkOpen = 0x02;
constexpr char16_t MarkClose = 0x03;

// The tokenizer FTS5 calls, over StemmedWords: the index, the query and the
// snippets all see the same words.
int createTokenizer(void *words, const char **, int, Fts5Tokenizer **made)
{
    *made = static_cast<Fts5Tokenizer *>(words);
    return SQLITE_OK;
}

void deleteTokenizer(Fts5Tokenizer *) {}

int tokenize(Fts5Tokenizer *tokenizer, void *context, int reason, const char *text, int length,
             int (*token)(void *, int, const char *, int, int, int))
{
    if (!text || length <= 0)
        return SQLITE_OK;
    auto *words = reinterpret_cast<StemmedWords *>(tokenizer);
    // A snippet is cut by the words' places alone: the library counts the
    // words to find those the index says matched.
    const auto stems = reason == FTS5_TOKENIZE_AUX ? StemmedWords::Stems::NotWanted
                                                   : StemmedWords::Stems::Wanted;
    return words->Walk(
        std::string_view(text, size_t(length)),
        [&](std::string_view stem, int start, int end) {
            return token(context, 0, stem.data(), int(stem.size()), start, end);
        },
        stems);
}

fts5_api *fts5Of(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

// The text as the index keeps it: without the markers, and without NULs, as
// the library reads a text only up to one in places.
QString storable(const QString &text)
{
    const auto unwanted = [](QChar c) {
        return c == MarkOpen || c == MarkClose || c.isNull();
    };
    if (std::none_of(text.begin(), text.end(), unwanted))
        return text;
    QString kept = text;
    kept.removeIf(unwanted);
    return kept;
}

// The snippet as HTML: the course's text escaped, the markers made marks.
QString snippetHtml(const unsigned char *utf8, int bytes)
{
    QString snippet
        = QString::fromUtf8(reinterpret_cast<const char *>(utf8), bytes).toHtmlEscaped();
    snippet.replace(QChar(MarkOpen), u"<mark>"_s);
    snippet.replace(QChar(MarkClose), u"</mark>"_s);
    return snippet;
}

} // namespace

TextIndex::TextIndex()
    : words_(std::make_unique<StemmedWords>())
{
    // One connection, used by one thread at a time: no locking of its own.
    if (sqlite3_open_v2(":memory:", &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return;
    fts5_tokenizer tokenizer{createTokenizer, deleteTokenizer, tokenize};
    fts5_api *fts5 = fts5Of(db_);
    // Sorting and merging stay in memory too, and pages freed by a merge are
    // given back at once rather than kept for the next.
    if (!fts5
        || fts5->xCreateTokenizer(fts5, "stems", words_.get(), &tokenizer, nullptr) != SQLITE_OK
        || !run("PRAGMA temp_store = MEMORY") || !run("PRAGMA auto_vacuum = FULL")
        || !run("CREATE VIRTUAL TABLE pages USING fts5(title, headings, body, tokenize = 'stems')")
        || !run("INSERT INTO pages(pages, rank) VALUES('rank', 'bm25(5.0, 3.0, 1.0)')"))
        return;
    find_ = prepare("SELECT rowid FROM pages WHERE pages MATCH ?1 ORDER BY rank");
    snippet_ = prepare("SELECT snippet(pages, 2, char(2), char(3), '…', ?1) FROM pages "
                       "WHERE pages MATCH ?2 AND rowid = ?3");
    if (find_ && snippet_)
        insert_ = prepare("INSERT INTO pages(rowid, title, headings, body) VALUES(?1, ?2, ?3, ?4)");
}

TextIndex::~TextIndex()
{
    sqlite3_finalize(insert_);
    sqlite3_finalize(find_);
    sqlite3_finalize(snippet_);
    sqlite3_close_v2(db_);
}

bool TextIndex::run(const char *sql) const
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt *TextIndex::prepare(const char *sql) const
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

bool TextIndex::Add(qint64 id, const QString &title, const QString &headings, const QString &body)
{
    if (!insert_)
        return false;
    // Pages are added in one go: one transaction for them all is many times
    // faster than one each.
    if (!adding_)
        adding_ = run("BEGIN");
    const QByteArray fields[]
        = {storable(title).toUtf8(), storable(headings).toUtf8(), storable(body).toUtf8()};
    sqlite3_bind_int64(insert_, 1, id);
    for (int i = 0; i < 3; ++i)
        sqlite3_bind_text(insert_, i + 2, fields[i].constData(), int(fields[i].size()),
                          SQLITE_STATIC);
    const bool added = sqlite3_step(insert_) == SQLITE_DONE;
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    // Memory running out may have undone the transaction; the next page
    // begins another.
    if (adding_ && sqlite3_get_autocommit(db_))
        adding_ = false;
    return added;
}

void TextIndex::Settle()
{
    if (adding_ && !run("COMMIT"))
        run("ROLLBACK");
    adding_ = false;
    // One segment instead of the many the pages were added in: smaller, and
    // each query reads one list per word.
    if (insert_)
        run("INSERT INTO pages(pages) VALUES('optimize')");
    words_->Forget();
    sqlite3_db_release_memory(db_);
}

TextIndex::Found TextIndex::Find(const QByteArray &expression, int limit) const
{
    Found found;
    if (!find_ || expression.isEmpty())
        return found;
    // The library ranks every page matched before it hands over the first;
    // the rest cost a step each to count.
    sqlite3_bind_text(find_, 1, expression.constData(), int(expression.size()), SQLITE_STATIC);
    while (sqlite3_step(find_) == SQLITE_ROW) {
        if (found.count++ < limit)
            found.best.append(sqlite3_column_int64(find_, 0));
    }
    sqlite3_reset(find_);
    sqlite3_clear_bindings(find_);
    return found;
}

QString TextIndex::Snippet(const QByteArray &expression, qint64 id, int words) const
{
    if (!snippet_ || expression.isEmpty())
        return {};
    // The library cuts a snippet of at most 64 words.
    sqlite3_bind_int(snippet_, 1, std::clamp(words, 1, 64));
    sqlite3_bind_text(snippet_, 2, expression.constData(), int(expression.size()), SQLITE_STATIC);
    sqlite3_bind_int64(snippet_, 3, id);
    QString snippet;
    if (sqlite3_step(snippet_) == SQLITE_ROW)
        snippet = snippetHtml(sqlite3_column_text(snippet_, 0), sqlite3_column_bytes(snippet_, 0));
    sqlite3_reset(snippet_);
    sqlite3_clear_bindings(snippet_);
    return snippet;
}
