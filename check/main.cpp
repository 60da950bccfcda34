// talverin-check: the teacher's check of a course folder before the lesson,
// and a menu entry that starts the viewer in it.

#include "CourseCheck.h"
#include "DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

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
           u"  talverin-check [--json] [ПАПКА]\n"
           u"  talverin-check [--json] --make-entry ПАПКА [НАЗВАНИЕ]\n"
           u"\n"
           u"Проверяет курс для программы «Тальверин» в ПАПКЕ (по умолчанию — в текущей):\n"
           u"папку, в которой лежит htm со страницами курса. Окон не открывает и ничего\n"
           u"в курсе не меняет. Отчёт — по строке на каждую находку, по страницам, с итогом\n"
           u"в конце: найдены ли восемь страниц разделов, их кодировка, ссылки и картинки,\n"
           u"которые никуда не ведут или находят файл только без учёта регистра букв,\n"
           u"что уводит из курса (интернет, почта, файлы вне папки курса, прилагаемые\n"
           u"файлы), что не покажется (Flash, картинки WMF/EMF, ActiveX, VBScript, меню для\n"
           u"старых браузеров, фоновый звук), сценарии, которые при открытии страницы\n"
           u"показывают окна, и размер курса.\n"
           u"\n"
           u"Параметры:\n"
           u"  --json          выдать те же находки в виде JSON\n"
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"talverin-check"_s);

    bool json = false, makeEntry = false, wantHelp = false, wantVersion = false;
    bool optionsEnd = false;
    QStringList operands;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString &argument : arguments) {
        if (optionsEnd || argument == "-"_L1 || !argument.startsWith(u'-')) {
            operands.append(argument);
        } else if (argument == "--"_L1) {
            optionsEnd = true;
        } else if (argument == "--json"_L1) {
            json = true;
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

    const QString folder = operands.isEmpty() ? u"."_s : operands.first();
    const CourseReport report = CheckCourse(folder);
    print(stdout, json ? QString::fromUtf8(ReportJson(report)) : ReportText(report));
    const int status = report.Status();
    if (!makeEntry)
        return status;

    if (status == 2) {
        print(stderr, u"talverin-check: пункт меню не записан: курс не прочитан\n"_s);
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
