/*
 * Checks that the web engine and Qt's own strings are in Russian. The first test scans the command
 * lines of this process's descendants for a language switch, the second waits for the engine's
 * error page for a closed port and looks for Cyrillic text, and the third calls
 * Translations::InstallRussian with several folders and checks its result.
 */
#include "Application.h"
#include "Look.h"
#include "ProcessInfo.h"
#include "Translations.h"
#include "support/CourseFolder.h"
#include "support/Gui.h"
#include "support/Processes.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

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
        // The engine's helper processes are scanned only after a page has loaded.
        QVERIFY(load.wait());

        // Captures the value after the switch, for example "ru-RU" from "--lang=ru-RU".
        const QRegularExpression lang(u"--lang=([\\w-]+)"_s);
        QStringList languages;
        // The engine's helpers are this process's descendants.
        for (qint64 helper : ProcessInfo::Descendants(QCoreApplication::applicationPid())) {
            const QRegularExpressionMatch match
                = lang.match(QString::fromLocal8Bit(ProcessInfo::CommandLine(helper)));
            if (match.hasMatch())
                languages.append(match.captured(1));
        }
        // Without at least one match, the comparison below would pass on an empty list.
        QVERIFY(!languages.isEmpty());
        // filter keeps entries starting with the word "ru", so equality with the whole list means
        // every helper is Russian: "ru-RU" passes and "en-US" fails.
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
                text = Gui::plainText(view.page());
                // The text is read again on each poll until it holds more than whitespace, for up
                // to 30 seconds.
                return !text.trimmed().isEmpty();
            },
            30000));
        // Requires four consecutive letters from the Cyrillic block, and prints the text on
        // failure.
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
        // An empty folder is replaced by the temporary directory, which holds no files and lasts
        // until the function returns.
        if (folder.isEmpty())
            folder = empty.path();
        QCOMPARE(Translations::InstallRussian(*TApplication::instance(), folder), found);
        // What the application object loaded at start stays; nothing breaks.
        QCOMPARE(QLocale().language(), QLocale::Russian);
        // This string must stay translated whether or not the call found any files.
        QCOMPARE(QCoreApplication::translate("QTabBar", "Scroll Left"), u"Прокрутить влево"_s);
    }
};

TALVERIN_GUI_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
