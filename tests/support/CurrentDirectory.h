#pragma once

#include <QDir>
#include <QString>

// Sets the process's current directory for the lifetime of the object and puts
// the previous one back afterwards, also when a check fails.
class CurrentDirectory
{
public:
    explicit CurrentDirectory(const QString &dir)
        : previous_(QDir::currentPath())
        , ok_(QDir::setCurrent(dir))
    {}
    ~CurrentDirectory() { QDir::setCurrent(previous_); }
    Q_DISABLE_COPY_MOVE(CurrentDirectory)

    bool ok() const { return ok_; }

private:
    QString previous_;
    bool ok_;
};
