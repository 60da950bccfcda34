#include "JpegDecoder.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include <jpeglib.h>

namespace {

struct TRgb
{
    int R;
    int G;
    int B;
};

using TPaint = std::function<TRgb(int x, int y)>;

// One colour per 16×16 tile: a tile is exactly one MCU even with 4:2:0
// subsampling, so no block mixes two colours and the decoded values stay
// within rounding of the originals.
constexpr int Tile = 16;

TRgb tiles(int x, int y)
{
    static constexpr TRgb palette[] = {
        {255, 0, 0},  {0, 255, 0},    {0, 0, 255},   {255, 255, 255}, {0, 0, 0},    {128, 128, 128},
        {20, 30, 90}, {250, 200, 40}, {0, 160, 160}, {200, 60, 180},  {90, 50, 20}, {180, 220, 250},
    };
    return palette[(y / Tile * 5 + x / Tile) % std::size(palette)];
}

// Busy enough that every block has many AC coefficients, so the entropy-coded
// data is long and damage lands well inside a scan.
TRgb texture(int x, int y)
{
    return {int(128 + 100 * std::sin(x * 0.4 + y * 0.1)), (x * 4 + y * 2) & 255, (x * y) & 255};
}

int greyOf(TRgb c)
{
    // The weights libjpeg uses for its own RGB to grey conversion.
    return (299 * c.R + 587 * c.G + 114 * c.B + 500) / 1000;
}

enum class EKind { Rgb, Grey, Cmyk };

struct TEncoding
{
    EKind Kind = EKind::Rgb;
    bool Progressive = false;
    bool Subsampled = true; // libjpeg's default 4:2:0; otherwise 4:4:4
    // Grey only: one scan for DC, then each AC coefficient on its own, first
    // at 1/1024 precision and then one bit per scan, 694 scans in all. A valid
    // file, but each scan walks over the whole picture again.
    bool ScanPerCoefficientBit = false;
};

QByteArray encodeJpeg(int width, int height, const TPaint &paint, TEncoding how = {})
{
    const int components = how.Kind == EKind::Rgb ? 3 : how.Kind == EKind::Grey ? 1 : 4;
    std::vector<JSAMPLE> samples;
    samples.reserve(std::size_t(width) * height * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TRgb c = paint(x, y);
            switch (how.Kind) {
            case EKind::Rgb:
                samples.insert(samples.end(), {JSAMPLE(c.R), JSAMPLE(c.G), JSAMPLE(c.B)});
                break;
            case EKind::Grey:
                samples.push_back(JSAMPLE(greyOf(c)));
                break;
            case EKind::Cmyk:
                samples.insert(
                    samples.end(),
                    {JSAMPLE(255 - c.R), JSAMPLE(255 - c.G), JSAMPLE(255 - c.B), JSAMPLE(0)});
                break;
            }
        }
    }

    // The encoder only ever sees valid input here, so libjpeg's default
    // handler (print and exit) is acceptable: any failure ends the test run.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = how.Kind == EKind::Rgb ? JCS_RGB
        : how.Kind == EKind::Grey                 ? JCS_GRAYSCALE
                                                  : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (!how.Subsampled)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    if (how.Progressive)
        jpeg_simple_progression(&cinfo);
    std::vector<jpeg_scan_info> scans;
    if (how.ScanPerCoefficientBit) {
        constexpr int coarsest = 10; // the most libjpeg allows for 8-bit samples
        scans.push_back({1, {0}, 0, 0, 0, 0});
        for (int k = 1; k < DCTSIZE2; ++k) {
            scans.push_back({1, {0}, k, k, 0, coarsest});
            for (int bit = coarsest - 1; bit >= 0; --bit)
                scans.push_back({1, {0}, k, k, bit + 1, bit});
        }
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
        // Without its own tables the file would be several times larger.
        cinfo.optimize_coding = TRUE;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(width) * components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = samples.data() + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray result(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}

std::span<const std::uint8_t> bytes(const QByteArray &data)
{
    return {reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size())};
}

// Offset of the first marker FF code at or after from, or -1.
qsizetype findMarker(const QByteArray &jpeg, unsigned char code, qsizetype from = 0)
{
    const char marker[] = {char(0xFF), char(code)};
    return jpeg.indexOf(QByteArray(marker, 2), from);
}

qsizetype segmentEnd(const QByteArray &jpeg, qsizetype marker)
{
    const auto length = (uchar(jpeg[marker + 2]) << 8) | uchar(jpeg[marker + 3]);
    return marker + 2 + length;
}

// Where a scan's entropy-coded data that starts at from ends: at the next
// marker, FF followed by anything but a stuffed zero.
qsizetype entropyDataEnd(const QByteArray &jpeg, qsizetype from)
{
    for (qsizetype i = from; i + 1 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && jpeg[i + 1] != 0)
            return i;
    }
    return jpeg.size();
}

QByteArray withDimensions(QByteArray jpeg, int width, int height)
{
    qsizetype sof = findMarker(jpeg, 0xC0);
    if (sof < 0)
        sof = findMarker(jpeg, 0xC2);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// The message the user would see, or nothing when the call succeeded.
template<typename TCall>
std::optional<QString> errorOf(TCall call)
{
    try {
        call();
    } catch (const JpegError &e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

const QString Prefix = QStringLiteral("Не удалось прочитать изображение JPEG: ");

} // namespace

class TestJpegDecoder : public QObject
{
    Q_OBJECT

private slots:
    void titlePicture_data();
    void titlePicture();
    void roundTrip_data();
    void roundTrip();
    void cmykIsRefused();
    void fuzzSeeds_data();
    void fuzzSeeds();
    void manyScans_data();
    void manyScans();
    void badInput_data();
    void badInput();
};

void TestJpegDecoder::titlePicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("scale");
    QTest::newRow("ordinary screens") << QStringLiteral("title.jpg") << 1;
    QTest::newRow("twice the density") << QStringLiteral("title@2x.jpg") << 2;
}

void TestJpegDecoder::titlePicture()
{
    QFETCH(QString, file);
    QFETCH(int, scale);
    const int width = 800 * scale;
    const int height = 600 * scale;
    QFile picture(QStringLiteral(TALVERIN_SOURCE_DIR "/resources/") + file);
    QVERIFY2(picture.open(QIODevice::ReadOnly), qPrintable(picture.errorString()));
    const QByteArray jpeg = picture.readAll();

    const JpegInfo info = ReadJpegInfo(bytes(jpeg));
    QCOMPARE(info.Width, width);
    QCOMPARE(info.Height, height);
    QCOMPARE(info.Components, 3);
    QCOMPARE(info.Precision, 8);
    QVERIFY(info.Progressive);
    QVERIFY(info.Jfif);
    QCOMPARE(info.JfifMajor, 1);
    QCOMPARE(info.JfifMinor, 2);

    const DecodedImage image = DecodeJpeg(bytes(jpeg));
    QCOMPARE(image.Width, width);
    QCOMPARE(image.Height, height);
    QCOMPARE(image.Pixels.size(), std::size_t(width * height * 4));
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4)
        QCOMPARE(image.Pixels[i], std::uint8_t(0xFF));

    // The picture's background is dark blue; a decoder that swapped red and
    // blue would show it dark red.
    bool darkBlueCorner = false;
    for (const auto &[x, y] : {std::pair{10, 10}, {789, 10}, {10, 589}, {789, 589}}) {
        const std::uint8_t *p = &image.Pixels[(std::size_t(y * scale) * width + x * scale) * 4];
        const int b = p[0], g = p[1], r = p[2];
        darkBlueCorner |= b > r && b > g && b < 192;
    }
    QVERIFY(darkBlueCorner);
}

void TestJpegDecoder::roundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("tiled"); // otherwise one colour everywhere
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<bool>("subsampled");

    QTest::newRow("baseline tiles, 4:4:4") << 64 << 48 << true << false << false << false;
    QTest::newRow("baseline tiles, 4:2:0") << 64 << 48 << true << false << false << true;
    QTest::newRow("progressive tiles, 4:4:4") << 64 << 48 << true << false << true << false;
    QTest::newRow("progressive tiles, 4:2:0") << 64 << 48 << true << false << true << true;
    QTest::newRow("grey tiles") << 64 << 48 << true << true << false << false;
    QTest::newRow("grey progressive tiles") << 64 << 48 << true << true << true << false;
    // Sizes that are not a whole number of blocks catch row-stride and
    // edge-padding mistakes.
    QTest::newRow("odd size") << 37 << 23 << false << false << false << true;
    QTest::newRow("odd size, progressive") << 37 << 23 << false << false << true << true;
    QTest::newRow("one point") << 1 << 1 << false << false << true << true;
    QTest::newRow("one row") << 300 << 1 << false << false << false << true;
}

void TestJpegDecoder::roundTrip()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, tiled);
    QFETCH(bool, grey);
    QFETCH(bool, progressive);
    QFETCH(bool, subsampled);

    const TPaint paint = tiled ? TPaint(tiles) : [](int, int) {
        return TRgb{20, 30, 90};
    };
    const QByteArray jpeg = encodeJpeg(width, height, paint,
                                       {grey ? EKind::Grey : EKind::Rgb, progressive, subsampled});

    const JpegInfo info = ReadJpegInfo(bytes(jpeg));
    QCOMPARE(info.Width, width);
    QCOMPARE(info.Height, height);
    QCOMPARE(info.Components, grey ? 1 : 3);
    QCOMPARE(info.Precision, 8);
    QCOMPARE(info.Progressive, progressive);
    QVERIFY(info.Jfif);
    QCOMPARE(info.JfifMajor, 1); // the version libjpeg writes
    QCOMPARE(info.JfifMinor, 1);

    const DecodedImage image = DecodeJpeg(bytes(jpeg));
    QCOMPARE(image.Width, width);
    QCOMPARE(image.Height, height);
    QCOMPARE(image.Pixels.size(), std::size_t(width) * height * 4);

    constexpr int tolerance = 6;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Smooth upsampling of halved colour blends each tile's outer ring
            // of points with its neighbour; that is the decoder doing its job.
            const auto onEdge = [](int v) {
                return v % Tile == 0 || v % Tile == Tile - 1;
            };
            if (tiled && subsampled && (onEdge(x) || onEdge(y)))
                continue;
            const TRgb c = paint(x, y);
            const TRgb expected = grey ? TRgb{greyOf(c), greyOf(c), greyOf(c)} : c;
            const std::uint8_t *p = &image.Pixels[(std::size_t(y) * width + x) * 4];
            const bool close = std::abs(p[0] - expected.B) <= tolerance
                && std::abs(p[1] - expected.G) <= tolerance
                && std::abs(p[2] - expected.R) <= tolerance && p[3] == 0xFF;
            QVERIFY2(close,
                     qPrintable(QStringLiteral("point (%1, %2): B,G,R,X = %3,%4,%5,%6, "
                                               "expected about %7,%8,%9,255")
                                    .arg(x)
                                    .arg(y)
                                    .arg(p[0])
                                    .arg(p[1])
                                    .arg(p[2])
                                    .arg(p[3])
                                    .arg(expected.B)
                                    .arg(expected.G)
                                    .arg(expected.R)));
            if (grey)
                QVERIFY(p[0] == p[1] && p[1] == p[2]);
        }
    }
}

void TestJpegDecoder::cmykIsRefused()
{
    const QByteArray jpeg = encodeJpeg(32, 32, tiles, {EKind::Cmyk});

    const JpegInfo info = ReadJpegInfo(bytes(jpeg));
    QCOMPARE(info.Components, 4);
    QVERIFY(!info.Jfif);

    const std::optional<QString> error = errorOf([&] { DecodeJpeg(bytes(jpeg)); });
    QVERIFY(error);
    QVERIFY2(error->startsWith(Prefix) && error->contains(QStringLiteral("CMYK")),
             qPrintable(*error));
}

// The fuzzer's starting files, made with libjpeg's compressor, are also the
// only pictures here with restart markers.
void TestJpegDecoder::fuzzSeeds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("decodes");

    QTest::newRow("baseline, 4:2:0") << QStringLiteral("baseline-420.jpg") << 24 << 16 << true;
    QTest::newRow("baseline, 4:4:4, own tables")
        << QStringLiteral("baseline-444-optimized.jpg") << 17 << 9 << true;
    QTest::newRow("progressive") << QStringLiteral("progressive-420.jpg") << 24 << 16 << true;
    QTest::newRow("grey") << QStringLiteral("grey.jpg") << 16 << 16 << true;
    QTest::newRow("grey progressive") << QStringLiteral("grey-progressive.jpg") << 16 << 8 << true;
    QTest::newRow("restart markers") << QStringLiteral("restart-markers.jpg") << 32 << 16 << true;
    QTest::newRow("progressive, restart markers")
        << QStringLiteral("progressive-restart-markers.jpg") << 32 << 16 << true;
    QTest::newRow("baseline, cut short")
        << QStringLiteral("baseline-truncated.jpg") << 24 << 16 << false;
    QTest::newRow("progressive, cut short")
        << QStringLiteral("progressive-truncated.jpg") << 24 << 16 << false;
}

void TestJpegDecoder::fuzzSeeds()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, decodes);

    QFile seed(QStringLiteral(TALVERIN_SOURCE_DIR "/tests/fuzz/corpus/") + file);
    QVERIFY2(seed.open(QIODevice::ReadOnly), qPrintable(seed.errorString()));
    const QByteArray jpeg = seed.readAll();

    const JpegInfo info = ReadJpegInfo(bytes(jpeg));
    QCOMPARE(info.Width, width);
    QCOMPARE(info.Height, height);

    const std::optional<QString> error = errorOf([&] {
        const DecodedImage image = DecodeJpeg(bytes(jpeg));
        QCOMPARE(image.Pixels.size(), std::size_t(width) * height * 4);
    });
    QCOMPARE(error.has_value(), !decodes);
}

void TestJpegDecoder::manyScans_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("decodes");

    // Over a small picture the scans cost nothing, and the file is valid.
    QTest::newRow("694 scans over 64×48 points") << 64 << 48 << true;
    // Over a large one they add up: at the size the decoder allows, such a
    // 200 KB file would keep it busy for minutes.
    QTest::newRow("694 scans over 1280×1280 points") << 1280 << 1280 << false;
}

void TestJpegDecoder::manyScans()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, decodes);

    const auto grey = [](int, int) {
        return TRgb{100, 100, 100};
    };
    TEncoding how{EKind::Grey, true, false};
    how.ScanPerCoefficientBit = true;
    const QByteArray jpeg = encodeJpeg(width, height, grey, how);

    const std::optional<QString> error = errorOf([&] {
        const DecodedImage image = DecodeJpeg(bytes(jpeg));
        QCOMPARE(image.Width, width);
        QCOMPARE(image.Height, height);
        const std::uint8_t *middle
            = &image.Pixels[(std::size_t(height / 2) * width + width / 2) * 4];
        QVERIFY(std::abs(middle[0] - 100) <= 2);
    });
    if (decodes) {
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
    } else {
        QVERIFY2(error && error->startsWith(Prefix) && error->contains(QStringLiteral("проходов")),
                 qPrintable(error.value_or(QStringLiteral("decoded without an error"))));
    }
}

void TestJpegDecoder::badInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("headerReadable");
    // Text the message must hold where the refusal is this program's own.
    QTest::addColumn<QString>("mentions");

    QTest::newRow("empty") << QByteArray() << false << QString();

    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator random(20240501);
    for (char &b : noise)
        b = char(random.bounded(256));
    noise[0] = 0; // never the start-of-image marker by chance
    QTest::newRow("random bytes") << noise << false << QString();
    QTest::newRow("start-of-image marker only") << QByteArray("\xFF\xD8", 2) << false << QString();
    QTest::newRow("start-of-image, then random bytes")
        << QByteArray("\xFF\xD8", 2) + noise << false << QString();

    for (const bool progressive : {false, true}) {
        const QByteArray jpeg = encodeJpeg(64, 48, texture, {EKind::Rgb, progressive});
        const qsizetype dataStart = segmentEnd(jpeg, findMarker(jpeg, 0xDA));
        const qsizetype middle = (dataStart + entropyDataEnd(jpeg, dataStart)) / 2;
        const qsizetype dataSize = jpeg.size() - dataStart;
        const QLatin1StringView kind(progressive ? "progressive" : "baseline");
        const auto row = [kind](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(kind + QStringLiteral(", ") + QString::fromUtf8(what)));
        };

        row("tables and frame header only")
            << jpeg.left(findMarker(jpeg, 0xDA)) << false << QString();
        row("headers up to the first scan's data") << jpeg.left(dataStart) << true << QString();
        row("cut halfway through the image data")
            << jpeg.left(dataStart + dataSize / 2) << true << QString();
        row("cut at 9/10 of the image data")
            << jpeg.left(dataStart + dataSize * 9 / 10) << true << QString();
        row("end-of-image marker missing") << jpeg.left(jpeg.size() - 2) << true << QString();

        // JPEG carries no checksum, and about half of all single flipped bytes
        // in this data decode without a complaint into a wrong picture. These
        // two kinds of damage are always noticed, wherever they fall:
        // 48 one-bits in a row hold no valid code...
        QByteArray ones = jpeg;
        for (qsizetype i = middle; i < middle + 12; i += 2) {
            ones[i] = char(0xFF);
            ones[i + 1] = 0; // a stuffed FF, so data rather than a marker
        }
        row("run of one-bits in the first scan's data") << ones << true << QString();
        // ...and a marker inside a scan ends its data early.
        row("restart marker inside the first scan's data")
            << QByteArray(jpeg).insert(middle, "\xFF\xD3", 2) << true << QString();

        // Under libjpeg's own limit of 65500, so it is this program's limit
        // that must catch them, before gigabytes are reserved for the result.
        for (const auto &[width, height] : {std::pair{60000, 60000}, {20000, 48}, {16384, 16384}}) {
            const QString size = QStringLiteral("%1×%2").arg(width).arg(height);
            row(qPrintable(QStringLiteral("claims %1 points").arg(size)))
                << withDimensions(jpeg, width, height) << true << size;
        }
    }
}

void TestJpegDecoder::badInput()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, headerReadable);
    QFETCH(QString, mentions);

    const std::optional<QString> decodeError = errorOf([&] { DecodeJpeg(bytes(data)); });
    QVERIFY2(decodeError, "decoded without an error");
    QVERIFY2(decodeError->startsWith(Prefix) && decodeError->size() > Prefix.size()
                 && decodeError->contains(mentions),
             qPrintable(*decodeError));

    const std::optional<QString> infoError = errorOf([&] { ReadJpegInfo(bytes(data)); });
    if (headerReadable) {
        QVERIFY2(!infoError, qPrintable(infoError.value_or(QString())));
    } else {
        QVERIFY(infoError);
        QVERIFY2(infoError->startsWith(Prefix) && infoError->size() > Prefix.size(),
                 qPrintable(*infoError));
    }
}

QTEST_GUILESS_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"
