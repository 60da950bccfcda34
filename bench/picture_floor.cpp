// The floor the title picture is held against: a plain Qt Widgets program
// that shows one picture in one window, the title picture at the splash's
// place and size, read by Qt's own image reader.
//
//   picture_floor PICTURE

#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    QLabel window(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("picture floor"));
    window.setPixmap(QPixmap(app.arguments().at(1)));
    window.setGeometry(302, 188, 799, 599);
    window.show();
    return app.exec();
}
