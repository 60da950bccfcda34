// talverin-check: the teacher's check of a course folder before the lesson,
// and a menu entry that starts the viewer in it.

#include "CourseCheck.h"
#include "DesktopEntry.h"
#include "PageLoad.h"
#include "Reports.h"
#include "WindowsNames.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int BadUse = 2;

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int refuse(const QString &message)
{
    print(stderr, u"talverin-check: %1\nСправка: talverin-check --help\n"_s.arg(message));
    return BadUse;
}

QString help()
{
    return u"Использование:\n"
           u"  talverin-check [--json] [--no-load] [ПАПКА]\n"
           u"  talverin-check [--json] [--no-load] --make-entry ПАПКА [НАЗВАНИЕ]\n"
           u"\n"
           u"Проверяет курс для программы «Тальверин» в ПАПКЕ (по умолчанию — в текущей):\n"
           u"папку, в которой лежит htm со страницами курса. Окон не открывает и ничего\n"
           u"в курсе не меняет. Отчёт — по строке на каждую находку, по страницам, с итогом\n"
           u"в конце: найдены ли восемь страниц разделов, их кодировка, ссылки и картинки,\n"
           u"которые никуда не ведут или находят файл только без учёта регистра букв,\n"
           u"что уводит из курса (интернет, почта, файлы вне папки курса, прилагаемые\n"
           u"файлы), что не покажется (Flash, картинки WMF/EMF, ActiveX, VBScript, меню для\n"
           u"старых браузеров, фоновый звук), сценарии, которые при открытии страницы\n"
           u"показывают окна, и размер курса. Страницы со сценариями программа один раз\n"
           u"загружает без окна так же, как их покажет «Тальверин», и сообщает о тех,\n"
           u"которые он остановит (сценарий без конца, слишком много памяти).\n"
           u"\n"
           u"Параметры:\n"
           u"  --json          выдать те же находки в виде JSON\n"
           u"  --no-load       не загружать страницы со сценариями, только прочитать их\n"
           u"  --make-entry    проверить курс и записать пункт меню, который запускает\n"
           u"                  программу в ПАПКЕ, в папку меню пользователя\n"
           u"                  ($XDG_DATA_HOME/applications или ~/.local/share/applications);\n"
           u"                  НАЗВАНИЕ — подпись пункта, по умолчанию имя папки\n"
           u"  --help          показать эту справку\n"
           u"  --version       показать версию\n"
           u"\n"
           u"Код завершения: 0 — всё покажется как задумано, 1 — что-то не покажется или\n"
           u"уводит из курса, 2 — курс не прочитан, аргументы неверны или пункт меню\n"
           u"не записан.\n"_s;
}

// The name of a path whose last name is not UTF-8, in the form its author
// gave it (WindowsNames says which).
QString shownName(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/', path.endsWith('/') ? path.size() - 2 : -1);
    const QByteArray last = path.mid(slash + 1);
    return QFile::decodeName(path.left(slash + 1))
        + WindowsNames::Forms(last).value(0, QFile::decodeName(last));
}

// "." and relative names count by the whole path they stand for: started in
// such a folder, the check is given "." and a name that is all UTF-8.
// A folder named in bytes that are not UTF-8, as archives from Windows leave
// names, has no QString that names it; the process's own link to it, held
// open to the end, does.
QString nameable(const char *argument, QByteArray *real)
{
    char *resolved = ::realpath(argument, nullptr);
    *real = resolved ? QByteArray(resolved) : QByteArray(argument);
    ::free(resolved);
    const QString name = QFile::decodeName(argument);
    if (QFile::encodeName(QFile::decodeName(*real)) == *real && QFile::encodeName(name) == argument)
        return name;
    const int folder = ::open(real->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder < 0 ? name : u"/proc/self/fd/%1"_s.arg(folder);
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object comes only when pages are loaded, and then must
    // come after the engine's environment is set.
    bool json = false, makeEntry = false, wantHelp = false, wantVersion = false;
    bool load = true, optionsEnd = false;
    QStringList operands;
    QByteArray folderArgument; // as the shell gave it
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (optionsEnd || argument == "-"_L1 || !argument.startsWith(u'-')) {
            QByteArray real;
            operands.append(nameable(argv[i], &real));
            // Shown as given where the teacher named it in its own bytes.
            if (operands.size() == 1)
                folderArgument = QFile::encodeName(QFile::decodeName(argv[i])) == argv[i]
                    ? real
                    : QByteArray(argv[i]);
        } else if (argument == "--"_L1) {
            optionsEnd = true;
        } else if (argument == "--json"_L1) {
            json = true;
        } else if (argument == "--no-load"_L1) {
            load = false;
        } else if (argument == "--make-entry"_L1) {
            makeEntry = true;
        } else if (argument == "--help"_L1 || argument == "-h"_L1) {
            wantHelp = true;
        } else if (argument == "--version"_L1) {
            wantVersion = true;
        } else {
            return refuse(u"неизвестный параметр «%1»"_s.arg(argument));
        }
    }
    if (wantHelp) {
        print(stdout, help());
        return 0;
    }
    if (wantVersion) {
        print(stdout,
              u"talverin-check %1 — проверка курса для программы «Тальверин»\n"_s.arg(
                  QStringLiteral(TALVERIN_VERSION)));
        return 0;
    }
    if (makeEntry && operands.isEmpty())
        return refuse(u"после --make-entry укажите папку курса"_s);
    if (operands.size() > (makeEntry ? 2 : 1))
        return refuse(u"лишний аргумент «%1»"_s.arg(operands.at(makeEntry ? 2 : 1)));
    for (const QString &operand : operands) {
        if (operand.isEmpty())
            return refuse(u"пустой аргумент вместо папки курса"_s);
    }

    if (operands.isEmpty())
        operands.append(nameable(".", &folderArgument));
    const QString folder = operands.first();
    CourseReport report = CheckCourse(folder);
    // Named by the process's own link, the folder is shown to the teacher as
    // its author named it.
    if (folder.startsWith(u"/proc/self/fd/"_s))
        report.folder = shownName(folderArgument);
    const bool anyScripts = std::any_of(report.pages.begin(), report.pages.end(),
                                        [](const PageReport &page) { return page.hasScripts; });
    if (load && anyScripts && report.Status() != 2) {
        // The engine and its helper processes describe themselves on the
        // error stream; a teacher at a terminal is spared that, while a
        // script's log keeps it.
        const int error = ::isatty(STDERR_FILENO) ? ::dup(STDERR_FILENO) : -1;
        if (error >= 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
        {
            PageLoad::PrepareEnvironment();
            QApplication app(argc, argv);
            PageLoad(&app).CheckPages(report);
        }
        if (error >= 0) {
            ::dup2(error, STDERR_FILENO);
            ::close(error);
        }
    }
    print(stdout, json ? QString::fromUtf8(ReportJson(report)) : ReportText(report));
    const int status = report.Status();
    if (!makeEntry)
        return status;

    if (status == 2) {
        print(stderr, u"talverin-check: пункт меню не записан: курс не прочитан\n"_s);
        return BadUse;
    }
    // A menu entry is text in UTF-8: it cannot name a folder whose name is not.
    if (folder.startsWith(u"/proc/self/fd/"_s)) {
        print(stderr,
              u"talverin-check: пункт меню не записан: имя папки «%1» записано не в UTF-8, "
              u"и в пункте меню его не указать. Распакуйте архив заново командой "
              u"«unzip -O cp866 архив.zip» или переименуйте папку\n"_s.arg(report.folder));
        return BadUse;
    }
    // The menu starts the viewer from wherever the desktop likes: the folder
    // must be the real one.
    QString where = QFileInfo(report.folder).canonicalFilePath();
    if (where.isEmpty())
        where = report.folder;
    QString error;
    const QString written
        = DesktopEntry::Write(DesktopEntry::ApplicationsFolder(), where, operands.value(1), &error);
    if (written.isEmpty()) {
        print(stderr, u"talverin-check: пункт меню не записан: %1\n"_s.arg(error));
        return BadUse;
    }
    print(json ? stderr : stdout, u"Пункт меню записан: %1\n"_s.arg(written));
    return status;
}
