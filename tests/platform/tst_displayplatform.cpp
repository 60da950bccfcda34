/*
 * Tests ChooseDisplayPlatform, which takes the QT_QPA_PLATFORM and DISPLAY values and returns the
 * platform to force, with an empty result meaning Qt chooses, and PrepareDisplayPlatform, which
 * writes that choice into the process environment. The rows show "xcb" only when no platform is
 * given and DISPLAY names a server.
 */
#include "DisplayPlatform.h"
#include "DisplaySetup.h"

#include <QTest>

class TestDisplayPlatform : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the QT_QPA_PLATFORM value, the DISPLAY value and the expected platform.
    void platform_data()
    {
        QTest::addColumn<QByteArray>("qtQpaPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("chosen");

        // XWayland under a Wayland session sets DISPLAY as an X11 session does.
        QTest::newRow("X11 server") << QByteArray() << QByteArray(":0") << QByteArray("xcb");
        QTest::newRow("no X server: Qt chooses") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("user chose Wayland under XWayland")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("user chose offscreen")
            << QByteArray("offscreen") << QByteArray(":1") << QByteArray();
        // A variable that is set but empty counts as unset, so DISPLAY ":0" still yields "xcb".
        QTest::newRow("empty platform counts as unset")
            << QByteArray("") << QByteArray(":0") << QByteArray("xcb");
        QTest::newRow("empty DISPLAY names no server")
            << QByteArray() << QByteArray("") << QByteArray();
    }

    void platform()
    {
        QFETCH(QByteArray, qtQpaPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, chosen);
        // The platform value goes first in the braces, then the display.
        QCOMPARE(ChooseDisplayPlatform({qtQpaPlatform, display}), chosen);
    }

    // The environment the application object will read is the one changed.
    void prepareSetsTheVariableOnlyWhenChosen_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("unset becomes xcb") << QByteArray() << QByteArray("xcb");
        QTest::newRow("user's choice kept") << QByteArray("wayland") << QByteArray("wayland");
    }

    void prepareSetsTheVariableOnlyWhenChosen()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // With DISPLAY naming a server, the outcome depends only on QT_QPA_PLATFORM.
        qputenv("DISPLAY", ":5");
        qputenv("QT_QPA_PLATFORM", before);
        PrepareDisplayPlatform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), after);
    }
};

QTEST_GUILESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
