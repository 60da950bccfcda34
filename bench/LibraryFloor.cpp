/*
 * Builds an SQLite FTS5 index of the given pages in an in-memory database and reports the thread's
 * CPU time and the resident memory the build kept. The UTF-8 copies of every field are made before
 * either clock is read, so only the library's work is counted. Rows go in through one reused
 * prepared statement inside a single transaction. The index is optimized before the figures are
 * taken, and the database is closed only after them.
 */
#include "LibraryFloor.h"
#include "Measures.h"

#include <sqlite3.h>

LibraryFloor IndexWithTheLibraryAlone(const QList<PageWords> &pages)
{
    // Each page's fields in the library's own form first, so that only the
    // library's work is timed.
    std::vector<QByteArray> titles, headings, bodies;
    for (const PageWords &page : pages) {
        titles.push_back(page.title.toUtf8());
        headings.push_back(page.headings.toUtf8());
        // The body column holds the headings, then ". ", then the text, so both words and snippets
        // come from one column; a page with no headings gets its text alone.
        bodies.push_back(
            (page.headings.isEmpty() ? page.text : page.headings + QStringLiteral(". ") + page.text)
                .toUtf8());
    }
    LibraryFloor floor;
    const double before = ResidentMiB();
    const double cpu = ThreadCpuMs();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db,
                 "PRAGMA temp_store = MEMORY; PRAGMA auto_vacuum = FULL;"
                 "CREATE VIRTUAL TABLE pages USING fts5(title, headings, body);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO pages(rowid, title, headings, body) VALUES(?, ?, ?, ?)", -1,
                       &insert, nullptr);
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Row ids run from 1 upward, one per page, in the order the pages were given.
        sqlite3_bind_int64(insert, 1, qint64(i) + 1);
        // SQLITE_STATIC binds the bytes without copying them, so the three vectors must stay
        // unchanged until the last sqlite3_step has run.
        sqlite3_bind_text(insert, 2, titles[i].constData(), int(titles[i].size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, headings[i].constData(), int(headings[i].size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, bodies[i].constData(), int(bodies[i].size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The 'optimize' command merges the index into one segment, so the memory read next belongs to
    // the finished index.
    sqlite3_exec(db, "COMMIT; INSERT INTO pages(pages) VALUES('optimize')", nullptr, nullptr,
                 nullptr);
    floor.cpuMs = ThreadCpuMs() - cpu;
    // Read before sqlite3_close, while the database still holds the index.
    floor.keptMiB = ResidentMiB() - before;
    sqlite3_close(db);
    return floor;
}
