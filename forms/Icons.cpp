/*
 * Builds each icon from resource PNGs, one file per listed size, so Qt can pick the nearest drawn
 * size instead of scaling one picture.
 */
#include "Icons.h"

#include <initializer_list>

namespace {

QIcon load(const QString &name, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (const int size : sizes)
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
    return icon;
}

} // namespace

QIcon Icons::Application()
{
    return load(QStringLiteral("app"), {16, 24, 32, 48, 64, 128, 256});
}

QIcon Icons::ClosedBook()
{
    return load(QStringLiteral("book-closed"), {16, 32, 48});
}

QIcon Icons::OpenBook()
{
    return load(QStringLiteral("book-open"), {16, 32, 48});
}

QIcon Icons::Test()
{
    return load(QStringLiteral("test"), {16, 32, 48});
}
