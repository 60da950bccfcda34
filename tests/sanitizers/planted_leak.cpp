// Leaks on purpose from a slot run by Qt's event loop, as a fault of ours
// would: the sanitizer build must still report it with the settings,
// suppressions and kept libraries every test runs with.
#include <QCoreApplication>
#include <QTimer>

namespace {

// Written through, so that the allocation is made and then lost for real.
char *volatile forgotten = nullptr;

[[gnu::noinline]] void leakOnPurpose()
{
    forgotten = new char[64]{'l', 'e', 'a', 'k'};
    forgotten = nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTimer::singleShot(0, &application, [] {
        leakOnPurpose();
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
