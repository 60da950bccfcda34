/*
 * Tests the course search from reading a page's bytes to the answer a student sees.
 * ReadPageContent turns pages in several encodings into title, headings and text, and QueryText
 * maps text typed on the Latin keyboard layout back to Cyrillic. Most slots query one CourseIndex
 * that initTestCase builds over a temporary course folder, whose pages are reached through links,
 * frames and redirects and include traps placed outside the folder. Other slots build small
 * indexes of their own by Add or Build, to isolate ranking, snippet marking, web archives and
 * scripted redirects. The last two slots drive CourseSearch: it emits Waiting and later Answered
 * while its index is built, answers at once when ready, and must rebuild after a file's
 * modification time changes.
 */
#include "CourseIndex.h"
#include "CourseSearch.h"
#include "PageContent.h"
#include "QueryText.h"
#include "support/WebArchives.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <sys/time.h>

using namespace Qt::StringLiterals;

namespace {

// Every fixture page is stored as raw bytes in the named codec, so the reader must recognise the
// encoding itself.
QByteArray encoded(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// The head part goes before the title, so a charset meta precedes any non-ASCII text.
QString page(const QString &title, const QString &body, const QString &head = {})
{
    return u"<html><head>"_s + head + u"<title>"_s + title + u"</title></head><body>"_s + body
        + u"</body></html>"_s;
}

// Creates the parent folders first; returns true only if the file opened and every byte was
// written.
bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Keeps the hits' answer order, so comparing these lists also checks the ranking.
QStringList relatives(const SearchAnswer &answer)
{
    QStringList found;
    for (const SearchHit &hit : answer.hits)
        found.append(hit.relative);
    return found;
}

} // namespace

class tst_CourseSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void readsPageText_data();
    void readsPageText();

    void layout_data();
    void layout();

    void findsAsStudentsType_data();
    void findsAsStudentsType();
    void readsTheIndexSyntaxAsText_data();
    void readsTheIndexSyntaxAsText();
    void namesEachHitAsTheTreeDoes();
    void escapesCourseTextInSnippets();
    void ranksTitlesAndHeadingsAboveText();
    void marksTheWordsWhereThePageWritesThem_data();
    void marksTheWordsWhereThePageWritesThem();
    void limitsTheHitsButCountsThemAll();
    void countsWhatItCannotRead();
    void readsSingleFilePagesAsShown();
    void followsAPagesScriptIntoItsFolder();

    void waitsForTheIndexThenAnswers();
    void buildsAnewAfterTheCourseChanged();

private:
    // Holds both the course and a sibling folder outside it; the folder is removed when the test
    // object is destroyed.
    QTemporaryDir root_;
    QString course_;
    // Built once in initTestCase and shared by every slot that queries the fixture course.
    std::unique_ptr<CourseIndex> index_;
};

// A course of the eight section pages in the forms students meet, a page
// reached only by a link, one reached by nothing, and ways out of the folder.
void tst_CourseSearch::initTestCase()
{
    QVERIFY(root_.isValid());
    // The course lies one level below root_, so root_/outside is outside the course.
    course_ = root_.filePath(u"course"_s);
    const QString htm = course_ + u"/htm/"_s;
    // Each page declares in its meta the same charset it is encoded in, UTF-8 unless given.
    const auto put = [&](const QString &name, const QString &title, const QString &body,
                         const char *encoding = "UTF-8") {
        const QString head = u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s
            + QString::fromLatin1(encoding) + u"\">"_s;
        QVERIFY(write(htm + name, encoded(page(title, body, head), encoding)));
    };
    // This page, metoduk.htm and 2.htm use three different Cyrillic single-byte encodings.
    put(u"anot.htm"_s, u"Аннотация курса"_s,
        u"<p>Курс посвящён работе с жёсткими дисками в Windows XP.</p>"_s, "windows-1251");
    put(u"metoduk.htm"_s, u"Методические указания"_s,
        u"<p>Перед началом работы прочитайте указания. Файловые системы FAT32 и NTFS.</p>"_s,
        "KOI8-R");
    // Its first link differs in case from the file written as extra/part.htm, yet the partition
    // rows expect that page found. The other two links lead out of the course: out.htm is a
    // symlink to the outside file, and the relative path climbs above the folder.
    put(u"1.htm"_s, u"Работа 1"_s,
        u"<h1>Разбиение диска</h1><p>Разбейте диск на разделы. Создайте два раздела. MBR "
        u"хранит таблицу разделов.</p><a href=\"Extra/PART.HTM\">подробнее</a>"
        u"<a href=\"out.htm\">наружу</a><a href=\"../../outside/secret.htm\">вверх</a>"_s);
    put(u"2.htm"_s, u"Работа 2"_s,
        u"<p>Форматирование жесткого диска: раздел в файловую систему NTFS.</p>"_s, "IBM866");
    // Links to pipe.htm, the FIFO made below.
    put(u"3.htm"_s, u"Работа 3"_s,
        u"<p>Активный раздел загрузочного диска.</p><a href=\"pipe.htm\">канал</a>"_s);
    put(u"4.htm"_s, u"Работа 4"_s, u"<p>Образ дисков, резервная копия разделов.</p>"_s);
    // The iframe leads to terms.htm, whose title is empty, so its name has to come from its
    // heading.
    put(u"gloss.htm"_s, u"Глоссарий"_s,
        u"<p>Кластер — единица хранения. Сектор.</p><iframe src=\"terms.htm\"></iframe>"_s);
    put(u"terms.htm"_s, u""_s, u"<h2>Термины</h2><p>Дискета устарела.</p>"_s);
    // Supplies the escaped script text used by the snippet escaping test, links to the two
    // wordless pages, and points at the outside file both as a file URL and as a plain absolute
    // path.
    put(u"oprog.htm"_s, u"О программе"_s,
        u"<p>&lt;script&gt;alert(1)&lt;/script&gt; Разработчик: кафедра.</p>"
        u"<a href=\"blank.htm\">пусто</a><a href=\"scan.htm\">скан</a>"_s
            + u"<a href=\"%1\">файл</a><iframe src=\"%2\"></iframe>"_s.arg(
                QUrl::fromLocalFile(root_.filePath(u"outside/secret.htm"_s)).toString(),
                root_.filePath(u"outside/secret.htm"_s)));
    put(u"extra/part.htm"_s, u"Таблица разделов"_s,
        u"<p>Первичные и логические разделы. Работа с дисками.</p>"_s);
    // Nothing links here, so the index is expected not to reach it.
    put(u"orphan.htm"_s, u"Сирота"_s, u"<p>Сирота, на неё нет ссылок.</p>"_s);
    // A blank title and a body with only a no-break space give a page with no words and no
    // pictures, while scan.htm has no words and two pictures.
    put(u"blank.htm"_s, u"   "_s, u"<p>&nbsp;</p>"_s);
    put(u"scan.htm"_s, u""_s, u"<img src=\"scan1.png\"><img src=\"scan2.png\">"_s);
    // Written outside the course folder; the secret-document row expects none of its words.
    QVERIFY(write(root_.filePath(u"outside/secret.htm"_s),
                  page(u"Секретный"_s, u"<p>секретный документ</p>"_s).toUtf8()));
    // A symlink inside the course that points outside it.
    QVERIFY(QFile::link(root_.filePath(u"outside/secret.htm"_s), htm + u"out.htm"_s));
    // A pipe named like a page blocks whoever opens it to read.
    QCOMPARE(::mkfifo(QFile::encodeName(htm + u"pipe.htm"_s).constData(), 0600), 0);

    // Build must return even though the course contains the FIFO and the links out.
    index_ = CourseIndex::Build(course_);
    QVERIFY(index_);
}

// absent holds space-separated words that may appear in neither the text nor the headings.
void tst_CourseSearch::readsPageText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("headings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("absent");

    // The same page is stored in each encoding with and without a meta; without one, the reader
    // has to tell the encoding from the bytes alone.
    const QString title = u"Жёсткий диск"_s;
    const QString body = u"<h1>Разделы диска</h1><p>Форматирование диска в файловую систему, "
                         u"программа разметки</p>"_s;
    const QString text = u"Форматирование диска в файловую систему, программа разметки"_s;
    const auto meta = [](const char *charset) {
        return u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s
            + QString::fromLatin1(charset) + u"\">"_s;
    };
    // name labels the row, encoding is what QStringEncoder writes with, and label is the charset
    // spelling put in the meta.
    const struct
    {
        const char *name;
        const char *encoding;
        const char *label;
    } encodings[] = {
        {"cp1251", "windows-1251", "windows-1251"},
        {"KOI8-R", "KOI8-R", "koi8-r"},
        {"cp866", "IBM866", "cp866"},
        {"UTF-8", "UTF-8", "utf-8"},
    };
    for (const auto &encoding : encodings) {
        QTest::addRow("%s with meta", encoding.name)
            << encoded(page(title, body, meta(encoding.label)), encoding.encoding) << title
            << u"Разделы диска"_s << text << QString();
        QTest::addRow("%s without meta", encoding.name)
            << encoded(page(title, body), encoding.encoding) << title << u"Разделы диска"_s << text
            << QString();
    }
    // Begins with the little-endian byte order mark and carries no meta.
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xff\xfe") + encoded(page(title, body), "UTF-16LE") << title
        << u"Разделы диска"_s << text << QString();

    // Text inside script, style, comments and noscript must stay out of both text and headings.
    QTest::newRow("script, style and comments are not text")
        << page(u"Т"_s,
                u"<script>var секрет = '<p>тайна</p>';</script><style>.скрыто{}</style>"
                u"<!-- заметка --><p>видно</p><noscript>без сценариев</noscript>"_s)
               .toUtf8()
        << u"Т"_s << QString() << u"видно"_s << u"секрет тайна скрыто заметка сценариев"_s;
    // Inline tags inside a word must not split it.
    QTest::newRow("inline markup keeps a word whole")
        << page(u"Т"_s, u"<p>ж<b>ё</b>ст<font color=red>кий</font></p>"_s).toUtf8() << u"Т"_s
        << QString() << u"жёсткий"_s << QString();
    // Table cells and a line break separate words.
    QTest::newRow("blocks part words")
        << page(u"Т"_s, u"<table><tr><td>один</td><td>два</td></tr></table>три<br>четыре"_s)
               .toUtf8()
        << u"Т"_s << QString() << u"один два три четыре"_s << QString();
    // Named and numeric entities become characters; the no-break space becomes the plain space of
    // the expected text.
    QTest::newRow("entities read as the characters")
        << page(u"A &amp; B"_s, u"<p>&laquo;диск&raquo; &#1088;аздел&nbsp;C</p>"_s).toUtf8()
        << u"A & B"_s << QString() << u"«диск» раздел C"_s << QString();
    // Read as the viewer shows them: the characters the fonts drew.
    QTest::newRow("Word's symbols, cp1251")
        << QByteArray("<html><head><meta http-equiv=Content-Type content=\"text/html; "
                      "charset=windows-1251\"><title>T</title></head><body><p>"
                      "<span style='font-family:Symbol'>a</span> "
                      "<span style='font-family:Symbol;mso-char-type:symbol;"
                      "mso-symbol-font-family:Symbol'>\xa3</span> 32</p><p>"
                      "<font face=Wingdings>\xfc</font> \xc3\xee\xf2\xee\xe2\xee</p>"
                      "</body></html>")
        << u"T"_s << QString() << u"α ≤ 32 ✔ Готово"_s << QString();
    // Escaped markup and the contents of xmp are kept literally as text.
    QTest::newRow("markup written as text stays text")
        << page(u"Т"_s, u"<p>&lt;script&gt;alert(1)&lt;/script&gt;</p><xmp><b>как есть</b></xmp>"_s)
               .toUtf8()
        << u"Т"_s << QString() << u"<script>alert(1)</script> <b>как есть</b>"_s << QString();
}

// Each absent word is checked against the headings as well as the text.
void tst_CourseSearch::readsPageText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, headings);
    QFETCH(QString, text);
    QFETCH(QString, absent);

    const PageContent content = ReadPageContent(bytes);
    QCOMPARE(content.title, title);
    QCOMPARE(content.headings, headings);
    QCOMPARE(content.text, text);
    for (const QString &word : absent.split(u' ', Qt::SkipEmptyParts)) {
        QVERIFY2(!content.text.contains(word) && !content.headings.contains(word),
                 qPrintable(word));
    }
}

// An empty meant value means no conversion is expected.
void tst_CourseSearch::layout_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meant");

    QTest::newRow("раздел") << u"hfpltk"_s << u"раздел"_s;
    QTest::newRow("диск") << u"lbcr"_s << u"диск"_s;
    // Shows that punctuation keys such as ";" and "`" map to Cyrillic letters too, and shift gives
    // capitals.
    QTest::newRow("capitals and punctuation keys")
        << u"C:TCNRBQ ;`cnrbq"_s << u"СЖЕСТКИЙ жёсткий"_s;
    QTest::newRow("a phrase keeps its quotes") << u"\"ntrcn\""_s << u"\"текст\""_s;
    // Already Cyrillic, or with no Latin letter: nothing to convert.
    QTest::newRow("Cyrillic already") << u"диск c"_s << QString();
    QTest::newRow("no Latin letter") << u"123"_s << QString();
}

void tst_CourseSearch::layout()
{
    QFETCH(QString, typed);
    QFETCH(QString, meant);
    QCOMPARE(QueryText::FromWrongLayout(typed), meant);
}

// An empty found list means the query must have no hits at all, because the slot then requires the
// count to be zero.
void tst_CourseSearch::findsAsStudentsType_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");    // all of these, in any order
    QTest::addColumn<QStringList>("notFound"); // none of these
    QTest::addColumn<QString>("first");        // the best hit, where it matters
    QTest::addColumn<QString>("searchedFor");
    QTest::addColumn<QString>("suggestion");

    // terms.htm holds only "дискета" and is expected to stay out of the диск results, so matching
    // must not treat it as a form of диск.
    const QStringList disks{u"htm/anot.htm"_s, u"htm/1.htm"_s, u"htm/2.htm"_s,
                            u"htm/3.htm"_s,    u"htm/4.htm"_s, u"htm/extra/part.htm"_s};
    const QStringList partitions{u"htm/1.htm"_s, u"htm/2.htm"_s, u"htm/3.htm"_s, u"htm/4.htm"_s,
                                 u"htm/extra/part.htm"_s};
    QTest::newRow("диск finds диска, дисков, дисками, not дискета")
        << u"диск"_s << disks << QStringList{u"htm/terms.htm"_s} << QString() << QString()
        << QString();
    QTest::newRow("раздел finds разделы, разделов")
        << u"раздел"_s << partitions << QStringList{u"htm/anot.htm"_s} << QString() << QString()
        << QString();
    // Upper case and ё both have to match the lower-case е forms in the pages.
    QTest::newRow("ЖЁСТКИЙ finds жесткого and жёсткими")
        << u"ЖЁСТКИЙ"_s << QStringList{u"htm/anot.htm"_s, u"htm/2.htm"_s} << QStringList()
        << QString() << QString() << QString();
    // searchedFor reports the converted query the index actually ran.
    QTest::newRow("wrong layout hfpltk")
        << u"hfpltk"_s << partitions << QStringList() << QString() << u"раздел"_s << QString();
    QTest::newRow("wrong layout lbcr")
        << u"lbcr"_s << disks << QStringList() << QString() << u"диск"_s << QString();
    QTest::newRow("FAT32 as written") << u"FAT32"_s << QStringList{u"htm/metoduk.htm"_s}
                                      << QStringList() << QString() << QString() << QString();
    QTest::newRow("ntfs in small letters")
        << u"ntfs"_s << QStringList{u"htm/metoduk.htm"_s, u"htm/2.htm"_s} << QStringList()
        << QString() << QString() << QString();
    QTest::newRow("mbr") << u"Mbr"_s << QStringList{u"htm/1.htm"_s} << QStringList() << QString()
                         << QString() << QString();
    QTest::newRow("WINDOWS XP") << u"WINDOWS XP"_s << QStringList{u"htm/anot.htm"_s}
                                << QStringList() << u"htm/anot.htm"_s << QString() << QString();
    // 2.htm holds both words, so it ranks first; pages with only one of them are still found.
    QTest::newRow("every word first")
        << u"раздел ntfs"_s << (QStringList(partitions) << u"htm/metoduk.htm"_s) << QStringList()
        << u"htm/2.htm"_s << QString() << QString();
    // The quotes require the words to be adjacent; 3.htm has both words, but apart.
    QTest::newRow("phrase of words apart finds nothing")
        << u"\"активный диск\""_s << QStringList() << QStringList{u"htm/3.htm"_s} << QString()
        << QString() << QString();
    QTest::newRow("the same words unquoted")
        << u"активный диск"_s << QStringList{u"htm/3.htm"_s} << QStringList() << u"htm/3.htm"_s
        << QString() << QString();
    // A phrase matches adjacent words in other forms, in 1.htm and part.htm; 4.htm has only one of
    // the two words.
    QTest::newRow("phrase in other forms")
        << u"\"таблица разделов\""_s << QStringList{u"htm/1.htm"_s, u"htm/extra/part.htm"_s}
        << QStringList{u"htm/4.htm"_s} << QString() << QString() << QString();
    // A misspelt word finds nothing and instead suggests the correct word from the course.
    QTest::newRow("misspelt: letters swapped")
        << u"разедл"_s << QStringList() << QStringList() << QString() << QString() << u"раздел"_s;
    QTest::newRow("misspelt: a letter left out")
        << u"кластр"_s << QStringList() << QStringList() << QString() << QString() << u"кластер"_s;
    QTest::newRow("nothing near") << u"квантовый"_s << QStringList() << QStringList() << QString()
                                  << QString() << QString();
    QTest::newRow("a page no link leads to")
        << u"сирота"_s << QStringList() << QStringList{u"htm/orphan.htm"_s} << QString()
        << QString() << QString();
    // The outside document is reachable by four routes from the course, and none may bring it into
    // the index or a suggestion.
    QTest::newRow("a link out of the folder")
        << u"секретный"_s << QStringList() << QStringList() << QString() << QString() << QString();
    // If NOT were taken as an operator, 1.htm, which holds both words, would be excluded.
    QTest::newRow("operators are words") << u"диск NOT раздел"_s << QStringList{u"htm/1.htm"_s}
                                         << QStringList() << QString() << QString() << QString();
}

// found and notFound are lower bounds: other pages may also appear in the hits.
void tst_CourseSearch::findsAsStudentsType()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    QFETCH(QStringList, notFound);
    QFETCH(QString, first);
    QFETCH(QString, searchedFor);
    QFETCH(QString, suggestion);

    const SearchAnswer answer = index_->Search(query);
    const QStringList hits = relatives(answer);
    for (const QString &page : found)
        QVERIFY2(hits.contains(page), qPrintable(page + u" in "_s + hits.join(u' ')));
    for (const QString &page : notFound)
        QVERIFY2(!hits.contains(page), qPrintable(page + u" in "_s + hits.join(u' ')));
    if (found.isEmpty())
        QCOMPARE(answer.found, 0);
    else
        QCOMPARE(answer.found, hits.size());
    // Checked only for rows where the best hit is named.
    if (!first.isEmpty())
        QCOMPARE(hits.value(0), first);
    QCOMPARE(answer.searchedFor, searchedFor);
    QCOMPARE(answer.suggestion, suggestion);
    // A page found by its title alone may show text without the words; the
    // others show them marked.
    if (!answer.hits.isEmpty())
        QVERIFY(std::any_of(answer.hits.begin(), answer.hits.end(), [](const SearchHit &hit) {
            // At least one hit has to mark a matched word.
            return hit.snippet.contains(u"<mark>"_s);
        }));
}

// What the index would read as its own operators is typed text: the query
// finds what the words in it find, and never fails.
void tst_CourseSearch::readsTheIndexSyntaxAsText_data()
{
    // Each query must give the same hits, count and suggestion as the plain query in same.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("same"); // the query it must answer as

    QTest::newRow("a star") << u"диск*"_s << u"диск"_s;
    QTest::newRow("a caret") << u"^раздел"_s << u"раздел"_s;
    QTest::newRow("a bracket left open") << u"(диск"_s << u"диск"_s;
    QTest::newRow("plus and minus") << u"диск + -раздел"_s << u"диск раздел"_s;
    QTest::newRow("a column's name") << u"body: диск"_s << u"body диск"_s;
    QTest::newRow("a quote left open") << u"\"таблица разделов"_s << u"\"таблица разделов\""_s;
    // The row expects the NUL to join the two words into a phrase.
    QTest::newRow("a NUL between words")
        << QString(u"диск"_s + QChar(0) + u"раздел"_s) << u"\"диск раздел\""_s;
    // Quotes or signs alone must answer like an empty query instead of failing.
    QTest::newRow("quotes only") << u"\"\" \""_s << QString();
    QTest::newRow("signs only") << u"* ( ) : ^ +"_s << QString();
}

void tst_CourseSearch::readsTheIndexSyntaxAsText()
{
    QFETCH(QString, query);
    QFETCH(QString, same);

    const SearchAnswer answer = index_->Search(query);
    const SearchAnswer expected = index_->Search(same);
    QCOMPARE(relatives(answer), relatives(expected));
    QCOMPARE(answer.found, expected.found);
    QCOMPARE(answer.suggestion, expected.suggestion);
}

void tst_CourseSearch::namesEachHitAsTheTreeDoes()
{
    const SearchAnswer answer = index_->Search(u"раздел"_s);
    QHash<QString, SearchHit> byPage;
    for (const SearchHit &hit : answer.hits)
        byPage.insert(hit.relative, hit);
    // A section page by its entry, the practicum's page by its own work; a
    // page reached by a link by its title, under the section it was reached from.
    QCOMPARE(byPage.value(u"htm/1.htm"_s).name, u"Лабораторная работа №1"_s);
    QCOMPARE(byPage.value(u"htm/1.htm"_s).section, 3);
    QCOMPARE(byPage.value(u"htm/extra/part.htm"_s).name, u"Таблица разделов"_s);
    QCOMPARE(byPage.value(u"htm/extra/part.htm"_s).section, 3);
    // terms.htm is reached only through the glossary's iframe and is named by its heading, because
    // its title is empty.
    const SearchAnswer terms = index_->Search(u"дискета"_s);
    QCOMPARE(relatives(terms), QStringList{u"htm/terms.htm"_s});
    QCOMPARE(terms.hits[0].name, u"Термины"_s);
    QCOMPARE(terms.hits[0].section, 8);
    // Words gives what was actually searched: for lbcr that is the layout conversion.
    QCOMPARE(terms.Words(), u"дискета"_s);
    QCOMPARE(index_->Search(u"lbcr"_s).Words(), u"диск"_s);
}

// Once the index's own mark tags are removed, no '<' may be left, so text from the course can
// never turn into markup.
void tst_CourseSearch::escapesCourseTextInSnippets()
{
    const SearchAnswer answer = index_->Search(u"кафедра"_s);
    QCOMPARE(answer.hits.size(), 1);
    const QString snippet = answer.hits[0].snippet;
    QVERIFY2(snippet.contains(u"&lt;script&gt;alert(1)&lt;/script&gt;"_s), qPrintable(snippet));
    QVERIFY2(!QString(snippet).remove(u"<mark>"_s).remove(u"</mark>"_s).contains(u'<'),
             qPrintable(snippet));
    QVERIFY(snippet.contains(u"<mark>кафедра</mark>"_s));
}

// A word in a page's title counts more than in its headings, and there more
// than in its text, even written there three times.
void tst_CourseSearch::ranksTitlesAndHeadingsAboveText()
{
    // A standalone index, so only these three pages compete; the text page names the word three
    // times, including one other form.
    CourseIndex index;
    const auto add = [&index](const QString &relative, const QString &title, const QString &body) {
        CourseFile file;
        file.relative = relative;
        file.content = ReadPageContent(page(title, body).toUtf8());
        index.Add(file);
    };
    add(u"htm/text.htm"_s, u"Страница"_s,
        u"<p>Кластер — это кластер. Размер кластера зависит от файловой системы.</p>"_s);
    add(u"htm/heading.htm"_s, u"Страница"_s,
        u"<h1>Кластеры</h1><p>Единица хранения на диске.</p>"_s);
    add(u"htm/title.htm"_s, u"Кластер"_s, u"<p>Единица хранения на диске.</p>"_s);
    QCOMPARE(relatives(index.Search(u"кластер"_s)),
             (QStringList{u"htm/title.htm"_s, u"htm/heading.htm"_s, u"htm/text.htm"_s}));
}

// The snippet marks the words the index matched, found again by counting
// the page's words: both must count the same words.
void tst_CourseSearch::marksTheWordsWhereThePageWritesThem_data()
{
    // marked must appear once, as the only marked span of the snippet.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("marked");

    // The soft hyphen must not split the word, and it is absent from the marked text.
    QTest::newRow("a soft hyphen in the word")
        << u"Создайте раз\u00adделы на диске."_s << u"раздел"_s << u"<mark>разделы</mark>"_s;
    QTest::newRow("«ё» written, «е» typed")
        << u"Жёсткий диск и дискета."_s << u"жесткий"_s << u"<mark>Жёсткий</mark>"_s;
    QTest::newRow("Latin in capitals, typed small")
        << u"Система NTFS, а не FAT32."_s << u"fat32"_s << u"<mark>FAT32</mark>"_s;
    // The 300-letter run must not shift the word count, or the mark would land on дискета instead
    // of диск.
    QTest::newRow("a run of letters too long for a word, then the word")
        << QString(300, u'ж') + u" дискета и диск"_s << u"диск"_s << u"и <mark>диск</mark>"_s;
    // Control characters and a NUL must not shift the word count either.
    QTest::newRow("control characters in the text")
        << QString(u"Диск"_s + QChar(2) + u" и "_s + QChar(3) + QChar(0) + u"раздел."_s)
        << u"раздел"_s << u"<mark>раздел</mark>"_s;
    // The whole phrase is marked as one span, even in other forms than those typed.
    QTest::newRow("a phrase in other forms")
        << u"Это таблица разделов диска."_s << u"\"таблицу раздела\""_s
        << u"<mark>таблица разделов</mark>"_s;
}

// A single hit over a single page, so every mark in the snippet comes from the query.
void tst_CourseSearch::marksTheWordsWhereThePageWritesThem()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, marked);

    CourseIndex index;
    CourseFile file;
    file.relative = u"htm/p.htm"_s;
    file.content = ReadPageContent(page(u"Страница"_s, u"<p>"_s + text + u"</p>"_s).toUtf8());
    index.Add(file);
    const SearchAnswer answer = index.Search(query);
    QCOMPARE(answer.hits.size(), 1);
    const QString snippet = answer.hits[0].snippet;
    QVERIFY2(snippet.contains(marked), qPrintable(snippet));
    QVERIFY2(snippet.count(u"<mark>"_s) == 1, qPrintable(snippet));
}

// With a limit of 2, found still counts every matching page, and the two hits kept are the first
// two of the full ranking.
void tst_CourseSearch::limitsTheHitsButCountsThemAll()
{
    const SearchAnswer all = index_->Search(u"диск"_s);
    const SearchAnswer two = index_->Search(u"диск"_s, 2);
    QCOMPARE(two.found, all.found);
    QCOMPARE(two.hits.size(), 2);
    QCOMPARE(relatives(two), relatives(all).mid(0, 2));
}

// Ten pages hold words: anot, metoduk, 1 to 4, gloss, terms, oprog and extra/part. The blank and
// scan pages are only counted as wordless, while orphan, pipe and the outside file are left out.
void tst_CourseSearch::countsWhatItCannotRead()
{
    QCOMPARE(index_->Pages(), 10);
    QVERIFY(index_->Words() > 40);
    QHash<QString, int> wordless;
    for (const auto &page : index_->WordlessPages())
        wordless.insert(page.relative, page.pictures);
    QCOMPARE(wordless.size(), 2);
    QCOMPARE(wordless.value(u"htm/blank.htm"_s, -1), 0);
    QCOMPARE(wordless.value(u"htm/scan.htm"_s, -1), 2);
}

// A single-file web page is indexed as the page the student sees, wherever
// it is named: never its MIME text, its quoted-printable or its base64.
void tst_CourseSearch::readsSingleFilePagesAsShown()
{
    // 3.htm is a Word-style archive in windows-1251, stat.mhtml is reached only by a link from
    // 4.htm, and 2.htm is a saved frameset.
    QTemporaryDir root;
    const QString htm = root.filePath(u"htm/"_s);
    QVERIFY(
        write(htm + u"3.htm"_s,
              WebArchives::WordPage(u"Лекция"_s, u"Закон Ома для участка цепи"_s, "windows-1251")));
    QVERIFY(write(htm + u"4.htm"_s,
                  page(u"Работа 4"_s, u"<a href=\"stat.mhtml\">статья</a>"_s).toUtf8()));
    QVERIFY(write(htm + u"stat.mhtml"_s,
                  WebArchives::ExplorerPage(u"Электростатика"_s, u"Заряд проводящего шара"_s)));
    QVERIFY(write(htm + u"2.htm"_s, WebArchives::ExplorerFrameset()));
    const std::unique_ptr<CourseIndex> index = CourseIndex::Build(root.path());

    QCOMPARE(relatives(index->Search(u"участка"_s)), QStringList{u"htm/3.htm"_s});
    // A frameset's frames, saved inside its archive.
    QCOMPARE(relatives(index->Search(u"урока"_s)), QStringList{u"htm/2.htm"_s});
    QCOMPARE(relatives(index->Search(u"проводящего"_s)), QStringList{u"htm/stat.mhtml"_s});
    // Words from the MIME structure, the transfer encodings and a long encoded run must never be
    // found.
    for (
        const QString &noise :
        {u"iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAIAAACDRijCAAAAGklEQVR42mM4wcBAFcQwatCoQaMGjRpEGQIAuLMsEJdGgngAAAAASUVORK5CYII"_s,
         u"NextPart"_s, u"quoted"_s, u"printable"_s, u"Content"_s, u"3DMsoNormal"_s, u"MimeOLE"_s,
         u"base64"_s})
        QVERIFY2(index->Search(noise).hits.isEmpty(), qPrintable(noise));
}

// A slide show's main page sends the student into its folder by its script;
// the slides there are what the student reads, and what the search finds.
void tst_CourseSearch::followsAPagesScriptIntoItsFolder()
{
    // The script replaces the location with 1_files/frame.htm, whose frameset loads slide0001.htm;
    // only that slide may hold the word.
    QTemporaryDir root;
    const QString htm = root.filePath(u"htm/"_s);
    QVERIFY(write(htm + u"1.htm"_s,
                  page(u"Слайды"_s,
                       u"<script>\nif ( !isMac && ver >= 4 && msie >= 0 ) {\n"
                       u"\twindow.location.replace( '1_files/frame.htm'+document.location.hash "
                       u");\n}\n</script>"_s)
                      .toUtf8()));
    QVERIFY(write(htm + u"1_files/frame.htm"_s,
                  page(u"Слайды"_s, u"<frameset><frame src=slide0001.htm></frameset>"_s).toUtf8()));
    QVERIFY(write(htm + u"1_files/slide0001.htm"_s,
                  page(u"Слайды"_s, u"<p>Электроёмкость конденсатора</p>"_s).toUtf8()));
    const std::unique_ptr<CourseIndex> index = CourseIndex::Build(root.path());
    QCOMPARE(relatives(index->Search(u"конденсатора"_s)),
             QStringList{u"htm/1_files/slide0001.htm"_s});
}

// The first Search has no index yet, so it emits Waiting at once and Answered later, within 20 s.
void tst_CourseSearch::waitsForTheIndexThenAnswers()
{
    CourseSearch search;
    QSignalSpy waiting(&search, &CourseSearch::Waiting);
    QSignalSpy answered(&search, &CourseSearch::Answered);
    search.Search(course_, u"кластер"_s);
    QCOMPARE(waiting.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, 20000);
    QCOMPARE(relatives(answered[0][0].value<SearchAnswer>()), QStringList{u"htm/gloss.htm"_s});
    // Ready now: the next answer comes at once.
    search.Search(course_, u"сектор"_s);
    // Both counts are checked straight after the call: the answer came synchronously, and there
    // was no second Waiting.
    QCOMPARE(answered.size(), 2);
    QCOMPARE(waiting.size(), 1);
}

void tst_CourseSearch::buildsAnewAfterTheCourseChanged()
{
    QTemporaryDir root;
    const QString folder = root.path();
    const QString gloss = folder + u"/htm/gloss.htm"_s;
    QVERIFY(write(gloss, page(u"Глоссарий"_s, u"<p>Кластер</p>"_s).toUtf8()));
    CourseSearch search;
    QSignalSpy answered(&search, &CourseSearch::Answered);
    // Prepare starts the build ahead of any query, and Ready turns true once it has finished; the
    // word is then absent, so found is 0.
    search.Prepare(folder);
    QTRY_VERIFY_WITH_TIMEOUT(search.Ready(folder), 20000);
    search.Search(folder, u"дорожка"_s);
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered[0][0].value<SearchAnswer>().found, 0);

    // The same size, a time of change a second later: only the time tells.
    QVERIFY(write(gloss, page(u"Глоссарий"_s, u"<p>Дорожка</p>"_s).toUtf8()));
    // For utimes, the first entry is the access time and the second the modification time, set one
    // second ahead; the old and new contents have the same byte size.
    const struct timeval later[2] = {{0, 0}, {QDateTime::currentSecsSinceEpoch() + 1, 0}};
    QCOMPARE(::utimes(QFile::encodeName(gloss).constData(), later), 0);
    // The changed time is enough to make the index stale, so the next Search waits again and the
    // rebuilt index finds the new word.
    QVERIFY(!search.Ready(folder));
    QSignalSpy waiting(&search, &CourseSearch::Waiting);
    search.Search(folder, u"дорожка"_s);
    QCOMPARE(waiting.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 2, 20000);
    QCOMPARE(relatives(answered[1][0].value<SearchAnswer>()), QStringList{u"htm/gloss.htm"_s});
}

// The tests need an event loop and signals but no windows, so a core application is enough.
QTEST_GUILESS_MAIN(tst_CourseSearch)
#include "tst_coursesearch.moc"
