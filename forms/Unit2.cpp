#include "Unit2.h"

#include "Application.h"
#include "JpegDecoder.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include <bit>

TForm2 *Form2 = nullptr;

namespace {

// The decoder writes B, G, R, 0xFF per pixel: QImage::Format_RGB32 as it lies
// in memory on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

QImage toImage(DecodedImage decoded)
{
    auto *owned = new DecodedImage(std::move(decoded));
    return QImage(
        owned->Pixels.data(), owned->Width, owned->Height, owned->Width * 4, QImage::Format_RGB32,
        [](void *image) { delete static_cast<DecodedImage *>(image); }, owned);
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setUpDesign();
    const int scale = TitleScaleFor(devicePixelRatioF());
    showPicture(TitlePicture(scale), scale);
}

TForm2::TForm2(QWidget *parent, const QByteArray &picture, int pictureScale)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setUpDesign();
    showPicture(picture, pictureScale);
}

void TForm2::setUpDesign()
{
    setupUi(this);
    // Designed for this place, not centred; a generated design only sizes a
    // window, so the position is set here.
    move(302, 188);
    setModal(true);
    Label1->hide();

    Image1->installEventFilter(this);
    Label1->installEventFilter(this);
    connect(&Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    Timer1.start(2000);
}

QByteArray TForm2::TitlePicture(int scale)
{
    QFile file(scale == 2 ? QStringLiteral(":/title@2x.jpg") : QStringLiteral(":/title.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int TForm2::TitleScaleFor(qreal devicePixelRatio)
{
    // Between the two, shrinking the larger picture keeps more detail than
    // enlarging the smaller one.
    return devicePixelRatio > 1 ? 2 : 1;
}

void TForm2::showPicture(const QByteArray &picture, int scale)
{
    try {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(picture.constData());
        QImage image = toImage(DecodeJpeg({bytes, std::size_t(picture.size())}));
        // Drawn at its natural size in window pixels, whatever the density.
        image.setDevicePixelRatio(scale);
        Image1->setPixmap(QPixmap::fromImage(image));
    } catch (const JpegError &error) {
        // Without its picture the splash still does its job: it waits for
        // the click, on its plain background.
        TApplication::instance()->ShowError(QString::fromUtf8(error.what()));
    }
}

void TForm2::FormCreate()
{
    if (!dismissed_)
        Form2->exec();
}

void TForm2::done(int result)
{
    dismissed_ = true;
    QDialog::done(result);
}

void TForm2::Timer1Timer()
{
    Label1->setVisible(true);
}

void TForm2::Image1Click()
{
    close();
}

void TForm2::Label1Click()
{
    close();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // A click is a left press and release on the same control.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        pressed_ = watched;
    } else if (event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const bool clicked = pressed_ == watched
            && static_cast<QWidget *>(watched)->rect().contains(
                static_cast<QMouseEvent *>(event)->position().toPoint());
        pressed_ = nullptr;
        if (clicked && watched == Image1)
            Image1Click();
        else if (clicked && watched == Label1)
            Label1Click();
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // Without a mouse, the usual keys dismiss the splash as a click does.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
