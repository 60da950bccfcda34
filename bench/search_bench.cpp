// The course search against its goals: the time and memory an index of a
// course takes (the sample course, a generated 300-page 10 MB course and a
// 3,000-page 100 MB one), beside the search library alone indexing the same
// words, a query's time in the index and from the Enter key to the results
// loaded in the view, and a tree click while an index is being built against
// the same click with none being built, in one run.
//
//   QT_QPA_PLATFORM=offscreen search_bench [queries]

#include "CourseIndex.h"
#include "CourseSearch.h"
#include "FindBar.h"
#include "LibraryFloor.h"
#include "Measures.h"
#include "PageContent.h"
#include "SearchResults.h"
#include "WebBrowser.h"
#include "WebEngineEnvironment.h"
#include "support/BrowserInside.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The eight section pages of a course. sampleWords reads them, generateCourse writes its section
// pages under these names, and clicks alternates between entries 3 and 4.
const char *const PageNames[] = {"anot", "metoduk", "1", "2", "3", "4", "gloss", "oprog"};

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // With an even count the two middle values are averaged: {1, 3, 5, 7} gives (3 + 5) / 2 = 4.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(QList<double> values, double share)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, with no interpolation. For 10 values and share 0.9 the index is 9, the largest
    // value; for 100 values it is 90. The min keeps a share of 1.0 inside the list.
    return values[std::min(values.size() - 1, qsizetype(share * double(values.size())))];
}

// The words of the sample course, in the forms its pages write them.
QStringList sampleWords(const QString &folder)
{
    QStringList words;
    for (const char *name : PageNames) {
        QFile file(folder + u"/htm/"_s + QString::fromLatin1(name) + u".htm"_s);
        // A page that cannot be opened is skipped. If none opens, the list stays empty and main
        // stops before generating any course.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const PageContent content = ReadPageContent(file.readAll());
        for (const QString &word : content.text.split(u' ', Qt::SkipEmptyParts)) {
            QString plain = word;
            // Removes every character that is neither a word character nor a hyphen. Unicode
            // properties keep Cyrillic letters as word characters.
            plain.remove(
                QRegularExpression(u"[^\\w-]"_s, QRegularExpression::UseUnicodePropertiesOption));
            // Words shorter than three characters after stripping are left out, so neither the
            // courses nor the queries use them.
            if (plain.size() >= 3)
                words.append(plain);
        }
    }
    return words;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A course of pages pages, about bytes in all: the eight section pages each
// lead to an equal share of the others; a third of the pages in cp1251
// without a meta tag, the rest in UTF-8.
bool generateCourse(const QString &folder, int pages, qint64 bytes, const QStringList &words)
{
    // Seeded by the page count, so each course is generated the same on every run, while the
    // 300-page and 3,000-page courses draw different streams.
    QRandomGenerator random(pages);
    // The share of each page: 10,000,000 / 300 gives 33,333 bytes for the 10 MB course.
    const qint64 perPage = bytes / pages;
    const auto text = [&](qint64 size) {
        QString out;
        // Paragraphs are added until the character count times two reaches size, about size bytes
        // in UTF-8 at two bytes a letter. The last paragraph can run past the limit.
        while (out.size() * 2 < size) {
            out += u"<p>"_s;
            // From 8 to 19 words a paragraph, since bounded(12) gives 0 to 11.
            const int sentence = 8 + int(random.bounded(12));
            for (int i = 0; i < sentence; ++i)
                out += words[random.bounded(int(words.size()))] + u' ';
            out += u"</p>\n"_s;
        }
        return out;
    };
    // All pages except the eight section pages are topic pages under htm/p/.
    const int others = pages - 8;
    for (int i = 0; i < others; ++i) {
        const QString body = u"<h1>Тема "_s + QString::number(i) + u' '
            + words[random.bounded(int(words.size()))] + u"</h1>\n"_s + text(perPage);
        const QString html = u"<html><head><title>Страница "_s + QString::number(i)
            + u"</title></head><body>"_s + body + u"</body></html>"_s;
        // Pages 0, 3, 6 and so on, one in three, are written in cp1251 with no charset declared;
        // the others are UTF-8 with no declaration either.
        const QByteArray encoded
            = i % 3 == 0 ? QStringEncoder("windows-1251").encode(html) : html.toUtf8();
        if (!write(folder + u"/htm/p/"_s + QString::number(i) + u".htm"_s, encoded))
            return false;
    }
    for (int s = 0; s < 8; ++s) {
        QString links;
        // Section s links to topics s, s + 8, s + 16 and onward, so each topic is linked from
        // exactly one section. With 292 topics, sections 0 to 3 get 37 links each and sections 4
        // to 7 get 36.
        for (int i = s; i < others; i += 8)
            links += u"<li><a href=\"p/%1.htm\">Тема %1</a></li>\n"_s.arg(i);
        // Section pages declare UTF-8 and carry only a quarter of a page's text after their links.
        const QString html = u"<html><head><meta charset=\"utf-8\"><title>Раздел</title></head>"
                             u"<body><ul>"_s
            + links + u"</ul>"_s + text(perPage / 4) + u"</body></html>"_s;
        if (!write(folder + u"/htm/"_s + QString::fromLatin1(PageNames[s]) + u".htm"_s,
                   html.toUtf8()))
            return false;
    }
    return true;
}

QStringList queries(const QStringList &words, int count)
{
    // A fixed seed, so every run asks the same queries in the same order.
    QRandomGenerator random(42);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        QStringList query;
        // One to three words a query, lowercased.
        const int length = 1 + int(random.bounded(3));
        for (int w = 0; w < length; ++w)
            query.append(words[random.bounded(int(words.size()))].toLower());
        out.append(query.join(u' '));
    }
    return out;
}

struct IndexFigures
{
    double cpuMs = 0; // the processor time of one build, on this thread
    // The build time that CourseSearch reports in its Built signal.
    double buildMs = 0;
    // Growth of resident memory from before CourseSearch is set up until its build has finished.
    double addedMiB = 0;
    int pages = 0;
    int words = 0;
    double queryMedianMs = 0;
    double queryP90Ms = 0;
    LibraryFloor floor; // the library alone on the same words
};

// Built as the viewer builds it: in CourseSearch's thread, at its priority.
IndexFigures measureIndex(const QString &folder, const QStringList &asked)
{
    IndexFigures figures;
    {
        // The first build runs on this thread, timed by thread CPU. Its index is destroyed at the
        // closing brace, before the memory baseline is taken.
        const double cpu = ThreadCpuMs();
        const std::unique_ptr<CourseIndex> index = CourseIndex::Build(folder);
        figures.cpuMs = ThreadCpuMs() - cpu;
    }
    // The baseline follows the freeing of the first index, so addedMiB is the growth caused by
    // CourseSearch's index alone.
    const double before = ResidentMiB();
    CourseSearch search;
    QSignalSpy built(&search, &CourseSearch::Built);
    search.Prepare(folder);
    // The wait is up to ten minutes. If the build does not finish in time, only cpuMs is filled
    // and every other figure prints as zero.
    if (!built.wait(600000))
        return figures;
    // The first argument of the first Built emission, read as milliseconds.
    figures.buildMs = built[0][0].toDouble();
    figures.addedMiB = ResidentMiB() - before;
    figures.pages = search.Index()->Pages();
    figures.words = search.Index()->Words();
    QList<double> times;
    for (const QString &query : asked) {
        QElapsedTimer clock;
        clock.start();
        const SearchAnswer answer = search.Index()->Search(query);
        // nsecsElapsed gives resolution below a millisecond, which queries in the index need.
        times.append(double(clock.nsecsElapsed()) / 1e6);
        Q_UNUSED(answer);
    }
    figures.queryMedianMs = median(times);
    figures.queryP90Ms = percentile(times, 0.9);

    QList<PageWords> pages;
    // Pages without words are left out of the library's run.
    ReadCourse(folder, [&pages](CourseFile &&file) {
        if (file.content.HasWords())
            pages.append({file.content.title, file.content.headings, file.content.text});
    });
    figures.floor = IndexWithTheLibraryAlone(pages);
    return figures;
}

// The Enter key in the find line to the results page loaded in the view.
QList<double> resultsShown(TWebBrowser &browser, const QStringList &asked)
{
    // Takes the first FindBar among the browser's children.
    auto *bar = browser.findChild<FindBar *>();
    QList<double> times;
    bar->OpenForCourse();
    for (const QString &query : asked) {
        bar->Field()->setText(query);
        QElapsedTimer clock;
        clock.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(bar->Field(), &enter);
        // If no results object exists yet, the wait lasts up to ten minutes. A query whose results
        // never appear is dropped from the times.
        if (!BrowserInside::Results(browser)
            && !QTest::qWaitFor([&] { return BrowserInside::Results(browser) != nullptr; }, 600000))
            continue;
        QSignalSpy loaded(static_cast<QWebEnginePage *>(BrowserInside::Results(browser)),
                          &QWebEnginePage::loadFinished);
        // A results page whose load does not finish within 30 s is left out too, so the list can
        // be shorter than the queries asked.
        if (loaded.isEmpty() && !loaded.wait(30000))
            continue;
        times.append(double(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

// A page chosen in the tree to its load finished, as the page area does it.
QList<double> clicks(TWebBrowser &browser, const QString &folder, int count)
{
    QList<double> times;
    for (int i = 0; i < count; ++i) {
        QSignalSpy loaded(&browser, &TWebBrowser::LoadFinished);
        QElapsedTimer clock;
        clock.start();
        // Even clicks load page "3" and odd clicks load page "2", so each click changes the page
        // shown.
        browser.Navigate(folder + u"/htm/"_s + QString::fromLatin1(PageNames[i % 2 ? 3 : 4])
                         + u".htm"_s);
        if (!loaded.wait(30000))
            continue;
        times.append(double(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

void printIndex(const char *name, const IndexFigures &f, double goalMs, double goalMiB)
{
    // Each ratio divides by at least 0.001, so a zero library figure gives a large number instead
    // of a division by zero.
    std::printf("%-22s %6d %8d %9.0f %9.0f %8.1f %9.2f %9.2f %9.0f %8.1f   %.2f / %.2f", name,
                f.pages, f.words, f.buildMs, f.cpuMs, f.addedMiB, f.queryMedianMs, f.queryP90Ms,
                f.floor.cpuMs, f.floor.keptMiB, f.cpuMs / std::max(f.floor.cpuMs, 0.001),
                f.addedMiB / std::max(f.floor.keptMiB, 0.001));
    // Goal ratios are printed only when goalMs is positive, which is the case for the 10 MB course
    // alone (1 s and 30 MiB).
    if (goalMs > 0)
        std::printf("   %.2f / %.2f / %.2f", f.buildMs / goalMs, f.cpuMs / goalMs,
                    f.addedMiB / goalMiB);
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    QApplication app(argc, argv);
    ChooseDrawingPathForThisMachine();
    // toInt gives 0 for text that is not a number, which means no queries at all. median and
    // percentile then report 0.
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100;

    // The sample course is the folder given at build time as TALVERIN_SOURCE_DIR.
    const QString sample = QStringLiteral(TALVERIN_SOURCE_DIR);
    const QStringList words = sampleWords(sample);
    QTemporaryDir root;
    const QString ten = root.filePath(u"10mb"_s);
    const QString hundred = root.filePath(u"100mb"_s);
    // Both generated courses live under root, which deletes them when main returns.
    if (words.isEmpty() || !generateCourse(ten, 300, 10 * 1000 * 1000, words)
        || !generateCourse(hundred, 3000, 100 * 1000 * 1000, words)) {
        std::fprintf(stderr, "could not make the courses\n");
        return 1;
    }
    const QStringList asked = queries(words, count);

    std::printf("index, built in its thread as the viewer builds it; %d queries of 1-3 words\n",
                count);
    std::printf("%-22s %6s %8s %9s %9s %8s %9s %9s %9s %8s   %s   %s\n", "course", "pages", "words",
                "build ms", "cpu ms", "+MiB", "query med", "query p90", "lib cpu", "lib MiB",
                "ratio to the library alone: cpu / memory",
                "ratio to goal: build, cpu (1 s), memory (30 MiB)");
    // The sample and 100 MB courses have no goal, so their goal ratios are not printed.
    printIndex("sample (htm/)", measureIndex(sample, asked), 0, 0);
    printIndex("300 pages, 10 MB", measureIndex(ten, asked), 1000, 30);
    printIndex("3,000 pages, 100 MB", measureIndex(hundred, asked), 0, 0);

    TWebBrowser browser;
    browser.resize(1024, 768);
    browser.show();
    {
        // A first page of the 10 MB course is loaded before any timing starts. The result of the
        // wait is not checked.
        QSignalSpy loaded(&browser, &TWebBrowser::LoadFinished);
        browser.Navigate(ten + u"/htm/anot.htm"_s);
        loaded.wait(30000);
    }
    // The index the window asks is built first, on its first search.
    resultsShown(browser, asked.mid(0, 1));
    const QList<double> shown = resultsShown(browser, asked);
    const QList<double> idle = clicks(browser, ten, 20);
    // Starts building the 100 MB index in the window's own search object, so the next 20 clicks
    // are timed while it runs.
    BrowserInside::Search(browser).Prepare(hundred);
    const QList<double> building = clicks(browser, ten, 20);
    // Checked after the clicks: if the build already ended, the output says so, since some of
    // those clicks then ran with no build going on.
    const bool stillBuilding = !BrowserInside::Search(browser).Ready(hundred);

    std::printf("\nin the window (10 MB course), median (p90) ms\n");
    std::printf(
        "Enter -> results loaded in the view   %6.1f (%6.1f)   ratio to goal (100 ms) %.2f\n",
        median(shown), percentile(shown, 0.9), median(shown) / 100.0);
    std::printf("tree click -> page loaded, no index being built   %6.1f (%6.1f)\n", median(idle),
                percentile(idle, 0.9));
    std::printf(
        "tree click -> page loaded, 100 MB index being built %6.1f (%6.1f)%s   ratio %.2f\n",
        median(building), percentile(building, 0.9),
        stillBuilding ? "" : " (the build ended during the clicks)",
        median(building) / std::max(median(idle), 0.001));
    return 0;
}
