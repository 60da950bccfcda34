// make_art — draws the program's icons and title picture.
//
// How to regenerate the committed artwork:
//   1. build the `make_art` target (it lives in tools/ of the normal build);
//   2. from the source tree root run
//        QT_QPA_PLATFORM=offscreen ./make_art resources
//      with ./make_art being <build-dir>/tools/make_art;
//   3. look at the results and commit resources/icons/*.png, the scalable
//      application icon resources/icons/app.svg, and the title picture in
//      its two densities, resources/title.jpg and resources/title@2x.jpg.
// The output is deterministic: running the tool again without changing the
// drawing code rewrites byte-identical files.
//
// Every icon is drawn on a 16-unit design grid that is scaled per size and
// rounded to whole pixels, so edges fall on pixel boundaries instead of being
// smeared over two pixels. Shapes are filled, never stroked, for the same
// reason; antialiasing is switched on only for curves and slopes at sizes
// where it improves them.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <csetjmp>
#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace {

// ---------------------------------------------------------------------------
// Palette

namespace closedBook {
const QColor outline{0x6e, 0x46, 0x00};
const QColor spine{0xc8, 0x86, 0x00};
const QColor spineLight{0xe8, 0xa8, 0x1c};
const QColor cover{0xf8, 0xc8, 0x1e};
const QColor coverLight{0xff, 0xe4, 0x7a};
const QColor coverShade{0xe2, 0xa6, 0x00};
const QColor label{0xff, 0xf4, 0xc8};
const QColor page{0xff, 0xff, 0xff};
const QColor pageLine{0xc4, 0xbc, 0xa8};
} // namespace closedBook

// One palette for both open books: the tree's plain white book and the blue
// application book share the drawing and differ only in colours and cover.
struct OpenBookColours
{
    QColor outline;
    QColor page;
    QColor pageShade; // next to the binding, where the paper curves down
    QColor text;
    QColor cover; // transparent: no cover visible
    QColor coverLight;
};

const OpenBookColours whiteBook{
    {0x3a, 0x3a, 0x3a}, {0xff, 0xff, 0xff}, {0xb8, 0xb8, 0xb8},
    {0x9a, 0x9a, 0x9a}, Qt::transparent,    Qt::transparent,
};

const OpenBookColours blueBook{
    {0x0b, 0x2c, 0x66}, {0xf2, 0xf7, 0xff}, {0xa8, 0xc4, 0xec},
    {0x4f, 0x86, 0xd6}, {0x1d, 0x5c, 0xc4}, {0x4a, 0x8a, 0xf0},
};

namespace head {
const QColor outline{0x2b, 0x37, 0x48};
const QColor fill{0x6f, 0x86, 0xa3};
const QColor fillLight{0x9d, 0xb1, 0xc9};
const QColor targetDark{0x10, 0x10, 0x10};
const QColor targetYellow{0xff, 0xd0, 0x1a};
} // namespace head

namespace title {
const QColor skyTop{0x0d, 0x24, 0x5a};
const QColor skyBottom{0x03, 0x0b, 0x22};
const QColor glow{0x2a, 0x5c, 0xb8};
const QColor platter{0x9c, 0xc4, 0xff};
const QColor heading{0xff, 0xff, 0xff};
const QColor accent{0xff, 0xc8, 0x2a};
const QColor kicker{0x9c, 0xc4, 0xff};
const QColor subject{0xe4, 0xec, 0xfa};
const QColor footnote{0x8a, 0xa2, 0xc8};
} // namespace title

// ---------------------------------------------------------------------------
// Icon helpers

// A transparent square canvas with the design grid mapped onto it.
class Icon
{
public:
    explicit Icon(int size)
        : image(size, size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
    }

    int size() const { return image.width(); }

    // Grid units to pixels. Rounding each coordinate (not each length) makes
    // neighbouring rectangles meet without gaps or overlaps.
    int px(double units) const { return qRound(units * size() / 16.0); }

    QRect cells(double x0, double y0, double x1, double y1) const
    {
        return QRect(QPoint(px(x0), px(y0)), QPoint(px(x1) - 1, px(y1) - 1));
    }

    // Outline thickness: one pixel keeps small icons light; it grows slowly
    // so that big icons do not look like wireframes.
    int border() const { return qMax(1, qRound(size() / 40.0)); }

    // 16 px icons are pure pixel art; gradients and antialiased discs only
    // pay off from 32 px on.
    bool smooth() const { return size() >= 32; }

    QImage image;
};

// Fills `r` with the outline colour and its inside with `fill`.
void framedRect(QPainter &p, const QRect &r, int border, const QColor &edge, const QBrush &fill)
{
    p.fillRect(r, edge);
    p.fillRect(r.adjusted(border, border, -border, -border), fill);
}

// Whole-pixel disc: a pixel belongs to it when its centre does. Used for the
// small sizes, where Qt's aliased ellipses come out lopsided.
void crispEllipse(QPainter &p, QPointF centre, double rx, double ry, const QColor &colour)
{
    for (int y = int(centre.y() - ry) - 1; y <= int(centre.y() + ry) + 1; ++y) {
        for (int x = int(centre.x() - rx) - 1; x <= int(centre.x() + rx) + 1; ++x) {
            const double dx = (x + 0.5 - centre.x()) / rx;
            const double dy = (y + 0.5 - centre.y()) / ry;
            if (dx * dx + dy * dy <= 1.0)
                p.fillRect(x, y, 1, 1, colour);
        }
    }
}

void ellipse(QPainter &p, const Icon &icon, QPointF centre, double rx, double ry,
             const QBrush &brush)
{
    if (!icon.smooth()) {
        crispEllipse(p, centre, rx, ry, brush.color());
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(centre, rx, ry);
    p.restore();
}

// ---------------------------------------------------------------------------
// Closed book: yellow cover, darker spine on the left, page edges below.

QImage drawClosedBook(int size)
{
    using namespace closedBook;
    Icon icon(size);
    QPainter p(&icon.image);
    const int b = icon.border();

    const QRect body = icon.cells(2, 1, 14, 15);
    const QRect spineBox = icon.cells(2, 1, 5, 15);
    // Cover and page block share the spine's right edge and each other's
    // horizontal edge, hence the overlap by one border width.
    const QRect coverBox = icon.cells(5, 1, 14, 11.5).adjusted(-b, 0, 0, 0);
    const QRect pagesBox = QRect(QPoint(coverBox.left(), coverBox.bottom() - b + 1),
                                 QPoint(coverBox.right(), body.bottom()));

    p.fillRect(body, outline);

    // Spine: lit along its middle so it reads as rounded.
    const QRect spineIn = spineBox.adjusted(b, b, -b, -b);
    QLinearGradient spineShade(spineIn.left(), 0, spineIn.right() + 1, 0);
    spineShade.setColorAt(0, spine);
    spineShade.setColorAt(0.45, spineLight);
    spineShade.setColorAt(1, spine);
    p.fillRect(spineIn, icon.smooth() ? QBrush(spineShade) : QBrush(spine));
    if (!icon.smooth())
        p.fillRect(spineIn.left() + 1, spineIn.top(), 1, spineIn.height(), spineLight);
    // Two binding bands across the spine.
    const int band = qMax(1, size / 24);
    for (double y : {3.0, 12.0})
        p.fillRect(spineIn.left(), icon.px(y), spineIn.width(), band, outline);

    // Cover lit from the top left: a gradient where there is room, a
    // one-pixel bevel at 16 px.
    const QRect coverIn = coverBox.adjusted(b, b, -b, -b);
    QLinearGradient coverGrad(coverIn.topLeft(), coverIn.bottomRight());
    coverGrad.setColorAt(0, coverLight);
    coverGrad.setColorAt(0.35, cover);
    coverGrad.setColorAt(1, coverShade);
    p.fillRect(coverIn, icon.smooth() ? QBrush(coverGrad) : QBrush(cover));
    if (!icon.smooth()) {
        p.fillRect(coverIn.left(), coverIn.top(), coverIn.width(), 1, coverLight);
        p.fillRect(coverIn.left(), coverIn.top(), 1, coverIn.height(), coverLight);
    }

    // Title label on the cover.
    const QRect labelBox = icon.cells(7, 3, 12, 6);
    if (size >= 32) {
        framedRect(p, labelBox, b, coverShade, label);
        const QRect inside = labelBox.adjusted(2 * b, 0, -2 * b, 0);
        const int lineY = labelBox.center().y();
        p.fillRect(inside.left(), lineY - b / 2, inside.width(), b, coverShade);
    } else {
        // Too small for a framed label: a pale bar does the job.
        p.fillRect(icon.cells(7.5, 4, 11.5, 6), label);
    }

    // Page block: white with fine lines hinting at the stacked sheets.
    const QRect pagesIn = pagesBox.adjusted(b, b, -b, -b);
    p.fillRect(pagesIn, page);
    const int step = qMax(2, size / 12);
    for (int y = pagesIn.bottom(); y > pagesIn.top(); y -= step)
        p.fillRect(pagesIn.left(), y, pagesIn.width(), 1, pageLine);

    return icon.image;
}

// ---------------------------------------------------------------------------
// Drawing surfaces for the open book, which is drawn both as pixels and as
// the scalable application icon from the same geometry.

class Surface
{
public:
    virtual ~Surface() = default;
    virtual void fillPath(const QPainterPath &path, const QBrush &brush) = 0;
    virtual void fillRect(const QRect &rect, const QColor &colour) = 0;
    virtual void setAntialiasing(bool on) = 0;
};

class PainterSurface final : public Surface
{
public:
    explicit PainterSurface(QPainter &painter)
        : p(painter)
    {
        p.setPen(Qt::NoPen);
    }

    void fillPath(const QPainterPath &path, const QBrush &brush) override
    {
        p.setBrush(brush);
        p.drawPath(path);
    }
    void fillRect(const QRect &rect, const QColor &colour) override { p.fillRect(rect, colour); }
    void setAntialiasing(bool on) override { p.setRenderHint(QPainter::Antialiasing, on); }

private:
    QPainter &p;
};

// Writes plain SVG 1.1: paths, rectangles and linear gradients, nothing that
// needs a particular renderer.
class SvgSurface final : public Surface
{
public:
    explicit SvgSurface(int size)
        : size_(size)
    {}

    void fillPath(const QPainterPath &path, const QBrush &brush) override
    {
        QString data;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                data += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
            } else if (e.isLineTo()) {
                data += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
            } else if (e.isCurveTo()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                data += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                            .arg(number(e.x), number(e.y), number(c2.x), number(c2.y),
                                 number(end.x), number(end.y));
                i += 2;
            }
        }
        body_ += QStringLiteral("  <path fill=\"%1\" d=\"%2Z\"/>\n").arg(paint(brush), data);
    }

    void fillRect(const QRect &rect, const QColor &colour) override
    {
        body_ += QStringLiteral(
                     "  <rect fill=\"%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\"/>\n")
                     .arg(colour.name())
                     .arg(rect.x())
                     .arg(rect.y())
                     .arg(rect.width())
                     .arg(rect.height());
    }

    void setAntialiasing(bool) override {}

    QByteArray document() const
    {
        const QString head
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                             "width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
                  .arg(size_);
        const QString defs = gradients_.isEmpty()
            ? QString()
            : QStringLiteral("  <defs>\n%1  </defs>\n").arg(gradients_);
        return (head + defs + body_ + QStringLiteral("</svg>\n")).toUtf8();
    }

private:
    static QString number(double value)
    {
        QString text = QString::number(value, 'f', 2);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
    }

    QString paint(const QBrush &brush)
    {
        if (brush.style() != Qt::LinearGradientPattern)
            return brush.color().name();
        const auto *g = static_cast<const QLinearGradient *>(brush.gradient());
        QString stops;
        for (const QGradientStop &stop : g->stops())
            stops += QStringLiteral("      <stop offset=\"%1\" stop-color=\"%2\"/>\n")
                         .arg(number(stop.first), stop.second.name());
        const QString line
            = QStringLiteral("x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\">\n%5")
                  .arg(number(g->start().x()), number(g->start().y()), number(g->finalStop().x()),
                       number(g->finalStop().y()), stops);
        // Both covers share one gradient; define it once.
        QString &id = gradientIds_[line];
        if (id.isEmpty()) {
            id = QStringLiteral("g%1").arg(gradientIds_.size());
            gradients_ += QStringLiteral("    <linearGradient id=\"%1\" "
                                         "gradientUnits=\"userSpaceOnUse\" %2    "
                                         "</linearGradient>\n")
                              .arg(id, line);
        }
        return QStringLiteral("url(#%1)").arg(id);
    }

    int size_;
    QHash<QString, QString> gradientIds_;
    QString gradients_;
    QString body_;
};

// ---------------------------------------------------------------------------
// Open book, shared by the white tree icon and the blue application icon.

// One half of the spread, between x = outer and x = inner (either order).
// Top and bottom edges sink by `dip` pixels towards the binding. Up to 48 px
// the sinking is a staircase of one-pixel steps at the x positions in
// `steps`; outline and inside share them, so the outline keeps its width.
// Larger sizes get gently curved, antialiased paper instead.
QPainterPath pageShape(int outer, int inner, int top, int bottom, int dip, bool curved,
                       const std::vector<int> &steps)
{
    QPainterPath path;
    path.moveTo(outer, top);
    if (curved) {
        const double mid = (outer + inner) / 2.0;
        path.quadTo(mid, top - dip * 0.4, inner, top + dip);
        path.lineTo(inner, bottom + dip);
        path.quadTo(mid, bottom + dip * 0.1, outer, bottom);
    } else {
        int y = top;
        for (int x : steps) {
            path.lineTo(x, y);
            path.lineTo(x, ++y);
        }
        path.lineTo(inner, y);
        path.lineTo(inner, y = bottom + dip);
        for (auto x = steps.rbegin(); x != steps.rend(); ++x) {
            path.lineTo(*x, y);
            path.lineTo(*x, --y);
        }
        path.lineTo(outer, y);
    }
    path.closeSubpath();
    return path;
}

// Both halves of a spread: the outline colour first, then the insides,
// which meet at the binding.
void drawSpread(Surface &s, int left, int right, int top, int bottom, int dip, int border,
                bool curved, const QColor &edge, const std::function<QBrush(bool isLeft)> &inside)
{
    const int centre = (left + right) / 2;
    std::vector<int> leftSteps, rightSteps;
    for (int k = 1; k <= dip; ++k) {
        const int offset = qRound(k * (centre - left) / (dip + 1.0));
        leftSteps.push_back(left + offset);
        rightSteps.push_back(right - offset);
    }
    s.fillPath(pageShape(left, centre, top, bottom, dip, curved, leftSteps), edge);
    s.fillPath(pageShape(right, centre, top, bottom, dip, curved, rightSteps), edge);
    s.fillPath(
        pageShape(left + border, centre, top + border, bottom - border, dip, curved, leftSteps),
        inside(true));
    s.fillPath(
        pageShape(right - border, centre, top + border, bottom - border, dip, curved, rightSteps),
        inside(false));
}

void drawOpenBook(Surface &s, int size, const OpenBookColours &c)
{
    const Icon icon(size);
    const bool curved = size >= 64;
    s.setAntialiasing(curved);

    const bool hasCover = c.cover.alpha() != 0;
    const int b = icon.border();
    const int dip = icon.px(1);
    const int centre = size / 2;
    // The cover peeks out around the pages, so they shrink when it is drawn.
    const int left = icon.px(hasCover ? 1.5 : 1);
    const int right = size - left;
    const int top = icon.px(hasCover ? 2.5 : 3);
    const int bottom = icon.px(hasCover ? 11 : 12.5);

    if (hasCover) {
        const int coverTop = icon.px(4);
        const int coverBottom = bottom + icon.px(1.5);
        QLinearGradient grad(0, coverTop, 0, coverBottom + dip);
        grad.setColorAt(0, c.coverLight);
        grad.setColorAt(1, c.cover);
        const QBrush coverBrush = size >= 24 ? QBrush(grad) : QBrush(c.cover);
        drawSpread(s, icon.px(0.25), size - icon.px(0.25), coverTop, coverBottom, dip, b, curved,
                   c.outline, [&](bool) { return coverBrush; });
    }

    // Paper darkens towards the binding where it curves away from the light.
    auto paper = [&](int from, int to) {
        QLinearGradient grad(from, 0, to, 0);
        grad.setColorAt(0, c.page);
        grad.setColorAt(0.65, c.page);
        grad.setColorAt(1, c.pageShade);
        return size >= 24 ? QBrush(grad) : QBrush(c.page);
    };

    // Large sizes show the edges of a few sheets under the top page; they are
    // outlined lightly so the stack does not darken the whole bottom edge.
    const int sheets = curved ? 3 : 0;
    const int sheetStep = qMax(2, size / 64);
    for (int i = sheets; i > 0; --i) {
        const int down = i * sheetStep;
        drawSpread(s, left, right, top + down, bottom + down, dip, qMax(1, b / 2), curved,
                   c.pageShade, [&](bool) { return QBrush(c.page); });
    }
    drawSpread(s, left, right, top, bottom, dip, b, curved, c.outline,
               [&](bool isLeft) { return isLeft ? paper(left, centre) : paper(right, centre); });
    // The fold itself: two shaded columns at pixel-art sizes, a fine crease
    // in the gradient's shadow above that.
    const int crease = size < 24 ? 1 : qMax(1, b / 2);
    s.setAntialiasing(false);
    s.fillRect(QRect(centre - crease, top + dip + b, 2 * crease, bottom - top - 2 * b),
               size < 24 ? c.pageShade : c.outline);

    // Lines of text, kept clear of the sloping edges and of the binding.
    const int pitch = qMax(2, qRound(size / 12.0));
    const int thick = qMax(1, qRound(pitch * 0.3));
    const int margin = qMax(1, icon.px(1));
    const int inset = b + margin;
    const int firstY = top + dip + b + pitch - thick;
    const int lastY = bottom - b - pitch / 2 - thick;
    int row = 0;
    for (int y = firstY; y <= lastY; y += pitch, ++row) {
        // Every third line stops early, like the end of a paragraph; not at
        // 16 px, where the line is only three pixels long to begin with.
        const int length = centre - left - 2 * inset;
        const int cut = row % 3 == 2 && size > 16 ? length * 2 / 5 : 0;
        s.fillRect(QRect(QPoint(left + inset, y), QPoint(centre - inset - cut - 1, y + thick - 1)),
                   c.text);
        s.fillRect(QRect(QPoint(centre + inset, y), QPoint(right - inset - cut - 1, y + thick - 1)),
                   c.text);
    }
}

QImage drawOpenBook(int size, const OpenBookColours &c)
{
    Icon icon(size);
    QPainter p(&icon.image);
    PainterSurface surface(p);
    drawOpenBook(surface, size, c);
    return icon.image;
}

// The scalable application icon: the largest drawn size as vectors.
QByteArray openBookSvg(const OpenBookColours &c)
{
    const int size = 256;
    SvgSurface surface(size);
    drawOpenBook(surface, size, c);
    return surface.document();
}

// ---------------------------------------------------------------------------
// Test window icon: head and shoulders with a shooting target on the head.

QImage drawTestHead(int size)
{
    using namespace head;
    Icon icon(size);
    QPainter p(&icon.image);
    const int b = icon.border();
    const double u = size / 16.0;

    // Pixel-art sizes centre the figure on a pixel rather than between two,
    // so every disc has an odd diameter and the target a single middle.
    const double half = icon.smooth() ? 0 : 0.5;
    const double cx = 8 * u - half;

    // Shoulders: the top half of a wide ellipse, cut off by the bottom edge.
    const QPointF shoulders(cx, 17 * u);
    ellipse(p, icon, shoulders, 6.5 * u, 6.5 * u, outline);
    ellipse(p, icon, shoulders, 6.5 * u - b, 6.5 * u - b, fill);

    const QPointF headCentre(cx, 6 * u + half);
    const double headR = 5 * u + half;
    ellipse(p, icon, headCentre, headR, headR, outline);
    QRadialGradient lit(headCentre - QPointF(1.5 * u, 1.5 * u), headR * 1.3);
    lit.setColorAt(0, fillLight);
    lit.setColorAt(1, fill);
    ellipse(p, icon, headCentre, headR - b, headR - b, icon.smooth() ? QBrush(lit) : QBrush(fill));

    // Where there is room, a band of head stays visible around the target.
    // Rings alternate from the outside in; the pixel-art size keeps fewer of
    // them so that each stays at least a pixel wide.
    const double targetR = (icon.smooth() ? 3.2 : 3.5) * u;
    const std::vector<double> rings = icon.smooth()
        ? std::vector<double>{1.0, 0.78, 0.56, 0.34, 0.14}
        : std::vector<double>{1.0, 0.72, 0.43, 0.15};
    for (size_t i = 0; i < rings.size(); ++i) {
        const QColor &colour = i % 2 == 0 ? targetDark : targetYellow;
        ellipse(p, icon, headCentre, targetR * rings[i], targetR * rings[i], colour);
    }
    return icon.image;
}

// ---------------------------------------------------------------------------
// Title picture

QString fontFamily(const QStringList &files, const QString &fallback)
{
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0)
            return QFontDatabase::applicationFontFamilies(id).value(0, fallback);
    }
    return fallback;
}

QFont titleFont(const QString &family, int pixels, int weight)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    // Hinting depends on the platform plugin; without it the text looks the
    // same whatever QT_QPA_PLATFORM is.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A hard disk platter seen from above, very faint, to the right of the text.
void drawPlatter(QPainter &p, QPointF centre, double radius)
{
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient body(centre, radius);
    QColor inner = title::platter;
    inner.setAlpha(10);
    QColor outer = title::platter;
    outer.setAlpha(28);
    body.setColorAt(0, inner);
    body.setColorAt(1, outer);
    p.setBrush(body);
    p.drawEllipse(centre, radius, radius);

    // Data tracks.
    QColor track = title::platter;
    for (int i = 0; i < 16; ++i) {
        const double r = radius * (0.34 + i * 0.041);
        track.setAlpha(i % 4 == 0 ? 34 : 16);
        p.setPen(QPen(track, i % 4 == 0 ? 1.6 : 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, r, r);
    }

    // Reflection sweeping across the surface.
    QConicalGradient sheen(centre, 35);
    QColor shine = title::platter;
    shine.setAlpha(0);
    sheen.setColorAt(0, shine);
    shine.setAlpha(26);
    sheen.setColorAt(0.08, shine);
    shine.setAlpha(0);
    sheen.setColorAt(0.2, shine);
    sheen.setColorAt(0.5, shine);
    shine.setAlpha(18);
    sheen.setColorAt(0.58, shine);
    shine.setAlpha(0);
    sheen.setColorAt(0.7, shine);
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(centre, radius, radius);

    // Hub.
    QColor hub = title::platter;
    hub.setAlpha(40);
    p.setBrush(hub);
    p.drawEllipse(centre, radius * 0.17, radius * 0.17);
    hub.setAlpha(70);
    p.setPen(QPen(hub, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius * 0.1, radius * 0.1);

    // Head arm reaching in from the lower right.
    const QPointF pivot = centre + QPointF(radius * 0.36, radius * 1.0);
    const QPointF tip = centre + QPointF(radius * 0.1, radius * 0.42);
    QColor arm = title::platter;
    arm.setAlpha(40);
    p.setPen(QPen(arm, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot, tip);
    arm.setAlpha(55);
    p.setPen(Qt::NoPen);
    p.setBrush(arm);
    p.drawEllipse(pivot, 22, 22);
    p.restore();
}

// Drawn in 800 × 600 units; scale 2 gives the picture for screens with twice
// the pixel density, drawn afresh rather than enlarged so it stays sharp.
QImage drawTitle(int scale)
{
    const int width = 800;
    const int height = 600;
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, title::skyTop);
    sky.setColorAt(1, title::skyBottom);
    p.fillRect(image.rect(), sky);

    // Soft light behind the text block, fading out well above the bottom
    // band where the program prints its own hint.
    QRadialGradient glow(QPointF(230, 250), 420);
    QColor g = title::glow;
    g.setAlpha(70);
    glow.setColorAt(0, g);
    g.setAlpha(0);
    glow.setColorAt(1, g);
    p.fillRect(image.rect(), glow);

    drawPlatter(p, QPointF(670, 220), 270);

    // The application book above the heading ties the card to the icon.
    QImage book = drawOpenBook(96 * scale, blueBook);
    book.setDevicePixelRatio(scale);
    p.drawImage(QPoint(56, 64), book);

    // Loaded from their files so the card does not depend on what fontconfig
    // would pick for a family name; both fonts cover Cyrillic.
    const QString sans = fontFamily(
        {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
         QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")},
        QStringLiteral("DejaVu Sans"));
    const QString sansBold = fontFamily(
        {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
         QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf")},
        sans);
    const int x = 60;

    p.setFont(titleFont(sans, 24, QFont::Normal));
    p.setPen(title::kicker);
    p.drawText(x, 206, QStringLiteral("Лабораторный практикум"));

    QFont heading = titleFont(sansBold, 88, QFont::Bold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(heading);
    p.setPen(title::heading);
    p.drawText(x - 4, 292, QStringLiteral("Тальверин"));

    p.fillRect(QRect(x, 318, 96, 5), title::accent);

    p.setFont(titleFont(sans, 27, QFont::Normal));
    p.setPen(title::subject);
    p.drawText(x, 372, QStringLiteral("Восстановление операционной системы"));
    p.drawText(x, 408, QStringLiteral("и создание образов дисков"));

    p.setFont(titleFont(sans, 17, QFont::Normal));
    p.setPen(title::footnote);
    p.drawText(x, 462, QStringLiteral("4 лабораторные работы · самопроверка из 15 вопросов"));
    return image;
}

// ---------------------------------------------------------------------------
// Output

// libjpeg's default error handler calls exit(); this one jumps back to the
// writer so the tool can report the problem and clean up.
struct JpegErrorHandler
{
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    std::fprintf(stderr, "make_art: libjpeg: %s\n", message);
    std::longjmp(reinterpret_cast<JpegErrorHandler *>(cinfo->err)->escape, 1);
}

// Written with libjpeg directly to pin down the exact file layout:
// JFIF 1.02, YCbCr, progressive.
bool writeJpeg(const QImage &picture, const QString &path)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file) {
        std::perror(qPrintable(path));
        return false;
    }

    jpeg_compress_struct cinfo{};
    JpegErrorHandler errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    if (setjmp(errors.escape)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        // A truncated picture would only fail later, in the program.
        std::remove(QFile::encodeName(path).constData());
        return false;
    }

    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 2;
    jpeg_simple_progression(&cinfo);

    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE *>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    if (std::fclose(file) != 0) {
        std::perror(qPrintable(path));
        return false;
    }
    return true;
}

bool writePng(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "make_art: cannot write %s\n", qPrintable(path));
    return false;
}

bool writeFile(const QByteArray &data, const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush())
        return true;
    std::fprintf(stderr, "make_art: cannot write %s\n", qPrintable(path));
    return false;
}

bool writeIconSet(const QDir &dir, const QString &name, std::initializer_list<int> sizes,
                  const std::function<QImage(int)> &draw)
{
    bool ok = true;
    for (int size : sizes)
        ok = writePng(draw(size), dir.filePath(QStringLiteral("%1-%2.png").arg(name).arg(size)))
            && ok;
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // The tool never opens a window; default to the headless platform so it
    // also runs where no display is available.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_art <output-resources-dir>\n");
        return 2;
    }

    const QDir resources(QString::fromLocal8Bit(argv[1]));
    if (!resources.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "make_art: cannot create %s/icons\n", argv[1]);
        return 1;
    }
    const QDir icons(resources.filePath(QStringLiteral("icons")));

    bool ok = true;
    ok = writeIconSet(icons, QStringLiteral("book-closed"), {16, 32, 48}, drawClosedBook) && ok;
    ok = writeIconSet(icons, QStringLiteral("book-open"), {16, 32, 48},
                      [](int size) { return drawOpenBook(size, whiteBook); })
        && ok;
    ok = writeIconSet(icons, QStringLiteral("app"), {16, 24, 32, 48, 64, 128, 256},
                      [](int size) { return drawOpenBook(size, blueBook); })
        && ok;
    ok = writeIconSet(icons, QStringLiteral("test"), {16, 32, 48}, drawTestHead) && ok;
    ok = writeFile(openBookSvg(blueBook), icons.filePath(QStringLiteral("app.svg"))) && ok;
    ok = writeJpeg(drawTitle(1), resources.filePath(QStringLiteral("title.jpg"))) && ok;
    ok = writeJpeg(drawTitle(2), resources.filePath(QStringLiteral("title@2x.jpg"))) && ok;
    return ok ? 0 : 1;
}
