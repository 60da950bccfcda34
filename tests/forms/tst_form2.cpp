/*
 * Checks the splash window TForm2 with Qt Test: its fixed layout, that the title picture is
 * painted unscaled from the top-left corner, which of the two picture scales each device pixel
 * ratio gets, that the hint label appears only with the hint timer's first tick, and how mouse,
 * keyboard and broken picture data end the splash. Checks that need the splash's modal loop go
 * through runModal. It sets the global Form2 pointer, queues the check's actions with a zero-delay
 * timer, and arms a 15-second timer that closes the window if nothing else does.
 */
#include "Application.h"
#include "JpegDecoder.h"
#include "Look.h"
#include "Unit2.h"
#include "support/Accessibility.h"
#include "support/Gui.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Shows the splash the way start-up does, through its global reference, and
// runs `during` inside its modal loop. Returns whether the splash closed by
// itself before the fail-safe had to close it.
bool runModal(TForm2 &form, const std::function<void()> &during)
{
    // Form2 points at this form only while FormCreate runs and is reset to null afterwards, so no
    // later check sees a pointer to a form that is gone.
    Form2 = &form;
    // A zero-delay single shot fires only once an event loop runs, which here is the modal loop
    // inside FormCreate below, so `during` acts on a shown splash.
    QTimer::singleShot(0, &form, during);
    bool failSafeFired = false;
    // The form is the timer's context, so the lambda is dropped if the form is destroyed; if the
    // lambda fires, runModal returns false.
    QTimer::singleShot(15000, &form, [&] {
        failSafeFired = true;
        form.close();
    });
    // Blocks until the splash closes, through `during`'s input or through the fail-safe.
    form.FormCreate();
    Form2 = nullptr;
    return !failSafeFired;
}

} // namespace

class TestForm2 : public QObject
{
    Q_OBJECT

private slots:
    void windowDesign()
    {
        // The window is 799 × 597 while the label is 801 × 601 and its pixmap 800 × 600, so the
        // picture runs past the frameless window on the right and bottom. The hint starts hidden
        // while its 2000 ms timer is already running from construction.
        TForm2 form;
        QCOMPARE(form.windowTitle(), u"Заставка"_s);
        QVERIFY(spokenName(form.Picture()).contains(u"Тальверин"_s));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(form.size(), QSize(799, 597));
        QCOMPARE(form.pos(), QPoint(302, 188));
        QCOMPARE(form.Picture()->geometry(), QRect(0, 0, 801, 601));
        QCOMPARE(form.Picture()->pixmap().size(), QSize(800, 600));
        QCOMPARE(form.Picture()->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(form.Hint()->geometry(), QRect(16, 560, 259, 16));
        QCOMPARE(form.Hint()->text(), u"Для продолжения щелкните мышью"_s);
        QVERIFY(form.Hint()->font().bold());
        QCOMPARE(QFontInfo(form.Hint()->font()).pixelSize(), 13);
        QVERIFY(form.Hint()->isHidden());
        QCOMPARE(form.HintTimer()->interval(), 2000);
        QVERIFY(form.HintTimer()->isActive());
    }

    void pictureIsDrawnAtNaturalSizeFromTheTopLeft()
    {
        TForm2 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // TitlePicture() with no argument is the scale-1 picture, 800 pixels wide, which is why
        // rows below are indexed as y * 800 + x.
        const QByteArray jpeg = TForm2::TitlePicture();
        const DecodedImage decoded = DecodeJpeg(
            {reinterpret_cast<const std::uint8_t *>(jpeg.constData()), std::size_t(jpeg.size())});
        const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(799, 597));
        // (798, 596) is the last visible pixel; the picture's last row and columns are cut off by
        // the smaller window.
        for (const QPoint p : {QPoint(0, 0), QPoint(400, 300), QPoint(798, 596), QPoint(700, 20)}) {
            // Decoded pixels take 4 bytes each, with blue, green and red first, hence px[2],
            // px[1], px[0]; for (400, 300) the offset is (300 * 800 + 400) * 4 = 961600.
            const std::uint8_t *px = &decoded.Pixels[(std::size_t(p.y()) * 800 + p.x()) * 4];
            QCOMPARE(shown.pixel(p), qRgb(px[2], px[1], px[0]));
        }
    }

    void pictureScaleForTheScreen_data()
    {
        QTest::addColumn<qreal>("devicePixelRatio");
        QTest::addColumn<int>("scale");
        QTest::newRow("ordinary screen") << 1.0 << 1;
        // A ratio of 1.25 already picks the scale-2 picture and 3.0 still gets 2, so only a ratio
        // of 1.0 keeps scale 1 among these rows.
        QTest::newRow("scale 1.25: shrink the larger one") << 1.25 << 2;
        QTest::newRow("scale 2") << 2.0 << 2;
        QTest::newRow("scale 3: the largest there is") << 3.0 << 2;
    }

    void pictureScaleForTheScreen()
    {
        QFETCH(qreal, devicePixelRatio);
        QFETCH(int, scale);
        QCOMPARE(TForm2::TitleScaleFor(devicePixelRatio), scale);
        // Both shipped pictures decode, at 800 × 600 window pixels each.
        const QByteArray jpeg = TForm2::TitlePicture(scale);
        const DecodedImage decoded = DecodeJpeg(
            {reinterpret_cast<const std::uint8_t *>(jpeg.constData()), std::size_t(jpeg.size())});
        // For scale 2 the decoded size must be 1600 × 1200 device pixels.
        QCOMPARE(QSize(int(decoded.Width), int(decoded.Height)), QSize(800, 600) * scale);
    }

    void hintAppearsWithTheFirstTick()
    {
        // The clock starts before the form is built because the 2000 ms hint timer starts at
        // construction; the 1900 ms bound leaves 100 ms for timer slack.
        QElapsedTimer clock;
        clock.start();
        TForm2 form;
        form.show();
        bool visibleAfterTick = false;
        // Runs after the window's own tick handler.
        connect(form.HintTimer(), &QTimer::timeout, this,
                [&] { visibleAfterTick = form.Hint()->isVisible(); });
        QSignalSpy ticks(form.HintTimer(), &QTimer::timeout);
        bool shownBeforeTick = false;
        // shownBeforeTick latches any poll that sees the hint visible while no tick has been
        // recorded; the wait ends at the first timeout or fails after 5 seconds.
        QVERIFY(QTest::qWaitFor(
            [&] {
                shownBeforeTick = shownBeforeTick || (ticks.isEmpty() && form.Hint()->isVisible());
                return !ticks.isEmpty();
            },
            5000));
        QVERIFY(!shownBeforeTick);
        QVERIFY(clock.elapsed() >= 1900);
        QVERIFY(visibleAfterTick);
        QVERIFY(form.Hint()->isVisible());
        QVERIFY(form.isVisible()); // the tick closes nothing
    }

    void clickClosesTheSplash_data()
    {
        QTest::addColumn<bool>("hintShown");
        QTest::addColumn<bool>("onHint");
        QTest::newRow("picture, before the hint") << false << false;
        QTest::newRow("picture, after the hint") << true << false;
        QTest::newRow("the hint") << true << true;
    }

    void clickClosesTheSplash()
    {
        QFETCH(bool, hintShown);
        QFETCH(bool, onHint);
        TForm2 form;
        const bool closedByClick = runModal(form, [&] {
            // Calling the tick handler directly shows the hint without waiting two seconds.
            if (hintShown)
                form.Timer1Timer();
            QWidget *target = onHint ? static_cast<QWidget *>(form.Hint()) : form.Picture();
            // (10, 8) lies inside the 259 × 16 hint; (200, 200) lies on the picture, well above
            // the hint at y 560.
            QTest::mouseClick(target, Qt::LeftButton, {},
                              onHint ? QPoint(10, 8) : QPoint(200, 200));
        });
        QVERIFY(closedByClick);
        QVERIFY(!form.isVisible());
    }

    void rightClickDoesNotClose()
    {
        TForm2 form;
        bool stillOpen = false;
        // runModal's result is ignored because the lambda closes the splash itself after recording
        // whether the right click left it open.
        runModal(form, [&] {
            QTest::mouseClick(form.Picture(), Qt::RightButton, {}, QPoint(200, 200));
            stillOpen = form.isVisible();
            form.close();
        });
        QVERIFY(stillOpen);
    }

    void keyboardDismissesTheSplash()
    {
        TForm2 form;
        QVERIFY(runModal(form, [&] { QTest::keyClick(&form, Qt::Key_Return); }));
    }

    void brokenPicture_isReportedAndTheSplashStillWorks_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        const QByteArray good = TForm2::TitlePicture();
        // Each row feeds bytes that cannot decode: none at all, HTML text, and the first half of
        // the real picture.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("<html>hello</html>");
        QTest::newRow("cut in half") << good.left(good.size() / 2);
    }

    void brokenPicture_isReportedAndTheSplashStillWorks()
    {
        QFETCH(QByteArray, jpeg);
        std::unique_ptr<TForm2> form;
        // The bad picture is reported while the form is built, not when it is shown: exactly one
        // modal dialog must appear, titled with the application title and mentioning JPEG, and the
        // helper closes it.
        const QList<Gui::ModalDialog> dialogs
            = Gui::closeModalDialogsDuring([&] { form = std::make_unique<TForm2>(nullptr, jpeg); });
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title, TApplication::instance()->Title());
        QVERIFY2(dialogs[0].text.contains(u"JPEG"_s), qPrintable(dialogs[0].text));
        // With a null pixmap the picture label still takes the left click that closes the splash.
        QVERIFY(form->Picture()->pixmap().isNull());
        QVERIFY(runModal(*form, [&] { QTest::mouseClick(form->Picture(), Qt::LeftButton); }));
    }
};

TALVERIN_GUI_TEST_MAIN(TestForm2)
#include "tst_form2.moc"
