/*
 * Checks at a device pixel ratio of 2 that the splash and test windows keep their sizes and
 * positions in window pixels and draw at twice that in device pixels. It also checks that the
 * splash shows its scale-2 title picture pixel for pixel, and that each icon asked for at 16 × 16
 * yields its 32-pixel resource drawing.
 */
#include "Application.h"
#include "Icons.h"
#include "JpegDecoder.h"
#include "Look.h"
#include "Unit2.h"
#include "Unit3.h"
#include "support/Gui.h"

#include <QScreen>

using namespace Qt::StringLiterals;

// Runs with QT_SCALE_FACTOR=2 (see CMakeLists.txt): every window pixel is two
// screen pixels, as on a high-density screen set to a scale of 2.
class TestHighDpi : public QObject
{
    Q_OBJECT

private slots:
    // Fails the run at the start if the doubled scale is not in effect.
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0); }

    void windowsKeepTheirDesignAtTwiceTheSize()
    {
        TForm2 splash;
        QCOMPARE(splash.size(), QSize(799, 597));
        QCOMPARE(splash.pos(), QPoint(302, 188));
        TForm3 test;
        QCOMPARE(test.size(), QSize(639, 511));
        QCOMPARE(test.pos(), QPoint(347, 176));
        test.show();
        QVERIFY(QTest::qWaitForWindowExposed(&test));
        // The grab is in device pixels: 639 × 511 doubled.
        QCOMPARE(test.grab().size(), QSize(1278, 1022));
    }

    // The picture drawn for twice the density is shown pixel for pixel, not
    // the ordinary one enlarged.
    void splashShowsThePictureDrawnForTheDensity()
    {
        TForm2 form;
        const QPixmap picture = form.Picture()->pixmap();
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.size(), QSize(1600, 1200));
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(800, 600));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QByteArray jpeg = TForm2::TitlePicture(2);
        const DecodedImage decoded = DecodeJpeg(
            {reinterpret_cast<const std::uint8_t *>(jpeg.constData()), std::size_t(jpeg.size())});
        const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // 799 × 597 doubled; the 1600 × 1200 picture is cut off just as at scale 1.
        QCOMPARE(shown.size(), QSize(1598, 1194));
        // Odd coordinates: an enlarged 800 × 600 picture would repeat the
        // even neighbour there.
        for (const QPoint p : {QPoint(1, 1), QPoint(801, 601), QPoint(1597, 1193), QPoint(241, 583),
                               QPoint(1401, 41)}) {
            // Rows are 1600 pixels wide at four bytes a pixel, blue, green and red first; (801,
            // 601) reads offset (601 * 1600 + 801) * 4 = 3849604.
            const std::uint8_t *px = &decoded.Pixels[(std::size_t(p.y()) * 1600 + p.x()) * 4];
            QCOMPARE(shown.pixel(p), qRgb(px[2], px[1], px[0]));
        }
    }

    void iconsAreDrawnForTheDensity_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<QString>("name");
        QTest::newRow("application") << Icons::Application() << u"app"_s;
        QTest::newRow("closed book") << Icons::ClosedBook() << u"book-closed"_s;
        QTest::newRow("open book") << Icons::OpenBook() << u"book-open"_s;
        QTest::newRow("test window") << Icons::Test() << u"test"_s;
    }

    void iconsAreDrawnForTheDensity()
    {
        QFETCH(QIcon, icon);
        QFETCH(QString, name);
        // A 16 × 16 request at ratio 2 must give 32 × 32 pixels equal to the resource's -32
        // drawing, with both converted to ARGB32 so the formats match.
        const QImage shown = icon.pixmap(QSize(16, 16), 2.0).toImage();
        QImage drawn(u":/icons/%1-32.png"_s.arg(name));
        // Gives the reference the same ratio as the icon's pixmap.
        drawn.setDevicePixelRatio(2);
        QCOMPARE(shown.size(), QSize(32, 32));
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 drawn.convertToFormat(QImage::Format_ARGB32));
    }
};

TALVERIN_GUI_TEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
