/*
 * Tests ChooseDrawingPath, which picks the software scene graph or keeps Qt's default from four
 * facts about the machine: whether the user set Qt's own choice, whether a GPU device exists, the
 * OpenGL renderer string, and the window manager's name. In these rows a user's choice always
 * keeps the default. Otherwise no device, an empty renderer, or a renderer naming a software
 * rasteriser leads to software, except under Mutter or GNOME Shell, where the default is kept.
 */
#include "DrawingPath.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registering the enum lets DrawingPath be a data column.
Q_DECLARE_METATYPE(DrawingPath)

class TestDrawingPath : public QObject
{
    Q_OBJECT

private slots:
    void pathFollowsTheMachine_data()
    {
        QTest::addColumn<bool>("userChose");
        QTest::addColumn<bool>("gpuDevice");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("windowManager");
        QTest::addColumn<DrawingPath>("expected");

        const auto software = DrawingPath::SoftwareSceneGraph;
        const auto qtDefault = DrawingPath::Default;
        QTest::newRow("no GPU device, OpenGL not asked")
            << false << false << QString() << u"Openbox"_s << software;
        // An empty renderer string counts as no hardware even when a device is present.
        QTest::newRow("GPU device but no OpenGL context")
            << false << true << QString() << u"Openbox"_s << software;
        QTest::newRow("Mesa llvmpipe")
            << false << true << u"llvmpipe (LLVM 15.0.6, 256 bits)"_s << u"Openbox"_s << software;
        QTest::newRow("Mesa softpipe")
            << false << true << u"softpipe"_s << u"Openbox"_s << software;
        QTest::newRow("old Mesa swrast")
            << false << true << u"Mesa X11 swrast"_s << u"Openbox"_s << software;
        // Renderer names are matched without regard to case.
        QTest::newRow("software rasteriser, other case")
            << false << true << u"SOFTWARE RASTERIZER"_s << u"Openbox"_s << software;
        QTest::newRow("SwiftShader")
            << false << true << u"Google SwiftShader"_s << u"Openbox"_s << software;
        QTest::newRow("Intel GPU") << false << true << u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s
                                   << u"Openbox"_s << qtDefault;
        QTest::newRow("AMD GPU") << false << true
                                 << u"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)"_s
                                 << u"Openbox"_s << qtDefault;
        QTest::newRow("NVIDIA GPU")
            << false << true << u"NVIDIA GeForce GTX 1650/PCIe/SSE2"_s << u"Openbox"_s << qtDefault;
        // A virtual machine's virtual GPU is not among the software renderers, so it keeps the
        // default.
        QTest::newRow("virtual GPU of a virtual machine")
            << false << true << u"virgl (Mesa 22.3.6)"_s << u"Openbox"_s << qtDefault;
        // The user's own choice through Qt's variables is left to Qt.
        QTest::newRow("user chose, no GPU")
            << true << false << QString() << u"Openbox"_s << qtDefault;
        QTest::newRow("user chose, llvmpipe")
            << true << true << u"llvmpipe"_s << u"Openbox"_s << qtDefault;
        // Mutter shows the software renderer's page frames a frame late.
        QTest::newRow("no GPU under mutter")
            << false << false << QString() << u"Mutter"_s << qtDefault;
        QTest::newRow("llvmpipe under GNOME Shell")
            << false << true << u"llvmpipe"_s << u"GNOME Shell"_s << qtDefault;
        // Other window managers, and none at all, get the software path when there is no GPU.
        QTest::newRow("no GPU under metacity")
            << false << false << QString() << u"Metacity"_s << software;
        QTest::newRow("no GPU under marco")
            << false << false << QString() << u"Metacity (Marco)"_s << software;
        QTest::newRow("no GPU under xfwm4")
            << false << false << QString() << u"Xfwm4"_s << software;
        QTest::newRow("no GPU, no window manager")
            << false << false << QString() << QString() << software;
    }

    void pathFollowsTheMachine()
    {
        QFETCH(bool, userChose);
        QFETCH(bool, gpuDevice);
        QFETCH(QString, renderer);
        QFETCH(QString, windowManager);
        QFETCH(DrawingPath, expected);
        // The braces build the function's input from the four columns in this order.
        QCOMPARE(ChooseDrawingPath({userChose, gpuDevice, renderer, windowManager}), expected);
    }
};

QTEST_APPLESS_MAIN(TestDrawingPath)
#include "tst_drawingpath.moc"
