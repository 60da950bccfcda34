#include "Application.h"
#include "Look.h"
#include "Translations.h"
#include "support/CourseFolder.h"
#include "support/Gui.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The command lines of this process's descendants: the engine's helpers.
QList<QByteArray> helperCommandLines()
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields[1].toLongLong(), pid);
    }
    QList<QByteArray> lines;
    QList<qint64> pending{::getpid()};
    while (!pending.isEmpty()) {
        for (qint64 child : children.values(pending.takeFirst())) {
            QFile cmdline(u"/proc/"_s + QString::number(child) + u"/cmdline"_s);
            if (cmdline.open(QIODevice::ReadOnly))
                lines.append(cmdline.readAll().replace('\0', ' '));
            pending.append(child);
        }
    }
    return lines;
}

QString plainText(QWebEnginePage *page)
{
    QString text;
    bool done = false;
    page->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    // Empty when the page gave no answer in time.
    return QTest::qWaitFor([&] { return done; }, 30000) ? text : QString();
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void theEngineStartsInRussian()
    {
        CourseFolder course(u"T"_s);
        QWebEngineView view;
        Gui::LoadWaiter load(&view);
        view.load(QUrl::fromLocalFile(course.path() + u"/htm/anot.htm"_s));
        QVERIFY(load.wait());

        const QRegularExpression lang(u"--lang=([\\w-]+)"_s);
        QStringList languages;
        for (const QByteArray &line : helperCommandLines()) {
            const QRegularExpressionMatch match = lang.match(QString::fromLocal8Bit(line));
            if (match.hasMatch())
                languages.append(match.captured(1));
        }
        QVERIFY(!languages.isEmpty());
        QCOMPARE(languages.filter(QRegularExpression(u"^ru\\b"_s)), languages);
    }

    void theEnginesOwnPagesAreRussian()
    {
        // A closed port here: the engine shows its own page about it.
        QWebEngineView view;
        Gui::LoadWaiter load(&view);
        view.load(QUrl(u"http://127.0.0.1:9/"_s));
        QVERIFY(load.wait());
        QString text;
        QVERIFY(QTest::qWaitFor(
            [&] {
                text = plainText(view.page());
                return !text.trimmed().isEmpty();
            },
            30000));
        QVERIFY2(text.contains(QRegularExpression(u"[\\x{0400}-\\x{04FF}]{4}"_s)),
                 qPrintable(text));
    }

    void translationFiles_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("found");
        QTest::newRow("Qt's own folder")
            << QLibraryInfo::path(QLibraryInfo::TranslationsPath) << true;
        QTest::newRow("folder without them") << QString() << false;
        QTest::newRow("folder that does not exist") << u"/nonexistent/translations"_s << false;
    }

    void translationFiles()
    {
        QFETCH(QString, folder);
        QFETCH(bool, found);
        QTemporaryDir empty;
        if (folder.isEmpty())
            folder = empty.path();
        QCOMPARE(Translations::InstallRussian(*TApplication::instance(), folder), found);
        // What the application object loaded at start stays; nothing breaks.
        QCOMPARE(QLocale().language(), QLocale::Russian);
        QCOMPARE(QCoreApplication::translate("QTabBar", "Scroll Left"), u"Прокрутить влево"_s);
    }
};

TALVERIN_GUI_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
