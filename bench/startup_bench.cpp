// Start-up and memory of the program against a bare web view showing the same
// page, and the title picture's decoding against Qt's own JPEG reader. Each
// start-up is measured in a fresh child process, alternating the two, and the
// medians are printed side by side with their ratio.
//
//   startup_bench [runs]     run from the folder that holds htm/

#include "Application.h"
#include "JpegDecoder.h"
#include "Look.h"
#include "ProcessInfo.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "WebEngineEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Started first thing in main, so each child's shown_ms counts from the start of main, before any
// Qt application object exists.
QElapsedTimer processClock;

// Proportional set size of this process and all its descendants (the web
// engine's helper processes): shared pages are counted once, not per process.
long long pssKiBOfTree(qint64 root)
{
    // The root's own PSS plus the PSS of each of its descendants.
    long long total = ProcessInfo::PssKiB(root);
    for (const qint64 pid : ProcessInfo::Descendants(root))
        total += ProcessInfo::PssKiB(pid);
    return total;
}

long long rssKiBOfSelf()
{
    // A negative reading is reported as 0.
    return qMax(ProcessInfo::StatusKiB("VmRSS"), qint64(0));
}

// Waits for the first page, lets the engine settle, then prints the figures.
template<typename View>
void reportWhenLoaded(View *view, void (View::*loadFinished)(bool))
{
    // The clock is read when a load finishes. The figures are printed one second later, after the
    // engine has settled, and then the child exits with 0.
    QObject::connect(view, loadFinished, view, [](bool ok) {
        const qint64 shownMs = processClock.elapsed();
        QTimer::singleShot(1000, qApp, [shownMs, ok] {
            // This single line of key=value fields is what runChild parses. The fflush makes sure
            // it reaches the parent's pipe before the exit.
            std::printf("ok=%d shown_ms=%lld rss_kib=%lld pss_kib=%lld\n", ok ? 1 : 0,
                        static_cast<long long>(shownMs), rssKiBOfSelf(),
                        pssKiBOfTree(QCoreApplication::applicationPid()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}

// The baseline child: the same engine switches and drawing path as the program, a 1024×700 view,
// and htm/anot.htm from the current folder.
int runBareView(int argc, char **argv)
{
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    QApplication app(argc, argv);
    ChooseDrawingPathForThisMachine();
    QWebEngineView view;
    view.resize(1024, 700);
    reportWhenLoaded(&view, &QWebEngineView::loadFinished);
    view.load(QUrl::fromLocalFile(QDir::currentPath() + u"/htm/anot.htm"_s));
    view.show();
    return app.exec();
}

// The program's own start-up, less the splash: that one waits for a click.
int runProgram(int argc, char **argv)
{
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    TApplication app(argc, argv);
    ChooseDrawingPathForThisMachine();
    Look::InstallFontSubstitutes();
    app.CreateForm(Form1);
    reportWhenLoaded(Form1->Browser(), &TWebBrowser::LoadFinished);
    app.CreateForm(Form3);
    return app.Run();
}

struct Sample
{
    double shownMs = 0;
    double rssMiB = 0;
    double pssMiB = 0;
};

// Runs this same executable as a child with "--child" and the kind, and waits up to 60 s. It
// returns false on a timeout or when the child did not report ok=1.
bool runChild(const QString &kind, Sample &sample)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output and standard error are kept apart, so only the figures line is parsed.
    child.start(QCoreApplication::applicationFilePath(), {u"--child"_s, kind});
    if (!child.waitForFinished(60000))
        return false;
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QStringList fields = out.trimmed().split(u' ');
    std::map<QString, double> values;
    for (const QString &field : fields) {
        const qsizetype eq = field.indexOf(u'=');
        // A field with no '=', or one that starts with '=', is skipped. Each value is read as a
        // double.
        if (eq > 0)
            values[field.left(eq)] = field.mid(eq + 1).toDouble();
    }
    // operator[] gives 0 for a missing key, so a child that printed nothing counts as a failed
    // run.
    if (values[u"ok"_s] != 1)
        return false;
    // KiB are converted to MiB here; shown_ms stays in milliseconds.
    sample = {values[u"shown_ms"_s], values[u"rss_kib"_s] / 1024, values[u"pss_kib"_s] / 1024};
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // No averaging: an even count takes the upper of the two middle values, so {1, 2, 3, 4} gives
    // 3. An empty list gives 0.
    return values.empty() ? 0 : values[values.size() / 2];
}

double medianDecodeMs(const std::function<void()> &decode, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        decode();
        // Nanoseconds are converted to milliseconds.
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(times);
}

void row(const char *what, double baseline, double ours)
{
    // The ratio is program over baseline. It prints 0 when the baseline is not positive.
    std::printf("%-34s %12.1f %12.1f %8.2f\n", what, baseline, ours,
                baseline > 0 ? ours / baseline : 0.0);
}

int compare(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least one run; five when no count is given.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    if (!QFile::exists(u"htm/anot.htm"_s)) {
        std::fprintf(stderr, "Run from the folder that holds htm/.\n");
        return 1;
    }

    std::vector<double> bareShown, bareRss, barePss, ourShown, ourRss, ourPss;
    for (int i = 0; i < runs; ++i) {
        Sample bare, ours;
        // Each round starts a bare view and then the program, so the two kinds alternate. Any
        // failed child ends the whole comparison with exit code 1.
        if (!runChild(u"bare"_s, bare) || !runChild(u"program"_s, ours)) {
            std::fprintf(stderr, "A measuring run failed.\n");
            return 1;
        }
        bareShown.push_back(bare.shownMs);
        bareRss.push_back(bare.rssMiB);
        barePss.push_back(bare.pssMiB);
        ourShown.push_back(ours.shownMs);
        ourRss.push_back(ours.rssMiB);
        ourPss.push_back(ours.pssMiB);
    }

    QFile title(u":/title.jpg"_s);
    title.open(QIODevice::ReadOnly);
    const QByteArray jpeg = title.readAll();
    // The span points into jpeg's buffer, so it is valid only while jpeg lives.
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t *>(jpeg.constData()), std::size_t(jpeg.size()));
    // 21 decodes each, an odd count, so the median is one measured time. Both lambdas discard the
    // decoded image.
    const double qtDecode = medianDecodeMs([&] { QImage::fromData(jpeg, "JPEG"); }, 21);
    const double ourDecode = medianDecodeMs([&] { DecodeJpeg(bytes); }, 21);

    std::printf("Medians of %d runs; ratio = program / baseline.\n\n", runs);
    std::printf("%-34s %12s %12s %8s\n", "", "bare view", "program", "ratio");
    row("first page shown (ms from start)", median(bareShown), median(ourShown));
    row("main process RSS (MiB)", median(bareRss), median(ourRss));
    row("all processes PSS (MiB)", median(barePss), median(ourPss));
    std::printf("\n%-34s %12s %12s %8s\n", "", "Qt reader", "libjpeg", "ratio");
    row("title picture decode (ms)", qtDecode, ourDecode);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    processClock.start();
    // Child mode needs exactly two arguments. Any kind other than "bare" runs the program.
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        // The child's Qt application sees only the program name, not the "--child" arguments.
        int childArgc = 1;
        return qstrcmp(argv[2], "bare") == 0 ? runBareView(childArgc, argv)
                                             : runProgram(childArgc, argv);
    }
    return compare(argc, argv);
}
