/*
 * Builds the Russian text the page area shows or logs about a page: notes that stand in place of a
 * stopped page, a whole HTML page for a missing file, and one-line refusals shown under the page.
 * Notes are made by note() as an h2 heading followed by HTML paragraphs, so they suit a rich-text
 * label. Refusals are plain text, with any address cut to 80 characters by shortAddress. Every
 * function keeps no state and returns a new string built from its arguments.
 */
#include "PageNotes.h"

#include "WindowsNames.h"

using namespace Qt::StringLiterals;

namespace PageNotes {

namespace {

QString note(const QString &heading, const QString &body)
{
    // Heading and body go in unescaped, so both must already be HTML. Text from outside must be
    // escaped before it reaches body, as RendererGoneNote does with reason.
    return u"<h2>%1</h2>%2"_s.arg(heading, body);
}

// A page's address can be long and carry anything; a note shows its start.
QString shortAddress(const QString &address)
{
    // Example: a 200-character address keeps its first 79 characters plus the ellipsis, 80 in all.
    // One of exactly 80 characters stays whole.
    constexpr qsizetype Shown = 80;
    return address.size() <= Shown ? address : address.left(Shown - 1) + u'…';
}

} // namespace

QString DialogTitle()
{
    return u"Тальверин"_s;
}

// htmFound picks one of two advice paragraphs. foreignNames adds a third paragraph built from
// WindowsNames::ForeignNamesAdvice, escaped. Both advice texts hold one %1 for the course folder.
QString MissingPageHtml(const QString &file, const QString &courseFolder, bool htmFound,
                        bool foreignNames)
{
    // Started in the right folder, the page itself is what is missing: a course
    // copied in part, or a page renamed. Otherwise the program was started
    // somewhere else.
    const QString advice = htmFound
        ? u"<p>Папка курса <code>%1</code> найдена, и в ней есть папка <code>htm</code>, "
          u"но этой страницы в ней нет ни под этим именем, ни под тем же именем другими "
          u"буквами (прописными или строчными). Похоже, курс скопирован не полностью: "
          u"скопируйте его ещё раз или обратитесь к автору курса.</p>"_s
        : u"<p>Программа берёт страницы курса из папки <code>htm</code> в той папке, из "
          u"которой она запущена (<code>%1</code>), но такой папки там нет. Запустите "
          u"программу из папки курса.</p>"_s;
    // The name is there, only in bytes of another encoding.
    const QString encoding = foreignNames
        ? u"<p>Обратите внимание: %1.</p>"_s.arg(WindowsNames::ForeignNamesAdvice().toHtmlEscaped())
        : QString();
    // The three-argument arg fills %1, %2 and %3 in one pass, so a '%2' inside a file or folder
    // name is not replaced again. %3 is empty unless foreignNames was set.
    return QStringLiteral("<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
                          "<title>Страница не найдена</title></head>"
                          "<body style=\"font-family: sans-serif; margin: 2em; line-height: 1.5\">"
                          "<h1 style=\"font-size: 1.4em\">Страница не найдена</h1>"
                          "<p>Файл <code>%1</code> не существует.</p>%2%3"
                          "</body></html>")
        .arg(file.toHtmlEscaped(), advice.arg(courseFolder.toHtmlEscaped()), encoding);
}

QString UnresponsiveNote()
{
    return note(u"Страница не отвечает"_s,
                u"<p>Сценарий на этой странице выполняется без конца, поэтому страница "
                u"остановлена.</p>"
                u"<p>Остальные разделы курса работают: выберите раздел в дереве слева.</p>"_s);
}

QString RendererGoneReason(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    // Each status becomes the end of a sentence that follows "процесс страницы". Only
    // AbnormalTerminationStatus shows the exit code.
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus:
        return u"процесс страницы аварийно завершился"_s;
    case QWebEnginePage::KilledTerminationStatus:
        // The kernel's out-of-memory killer ends a process this way too.
        return u"процесс страницы был принудительно завершён (например, из-за нехватки памяти)"_s;
    case QWebEnginePage::AbnormalTerminationStatus:
        return u"процесс страницы завершился с ошибкой (код %1)"_s.arg(exitCode);
    // A normal exit falls through to the general wording below, as does any status value outside
    // these cases.
    case QWebEnginePage::NormalTerminationStatus:
        break;
    }
    return u"процесс страницы неожиданно завершился"_s;
}

QString RendererGoneNote(const QString &reason)
{
    // reason is escaped here because the note is rich text.
    return note(u"Страницу не удалось показать"_s,
                u"<p>Дважды подряд %1.</p>"
                u"<p>Остальные разделы курса работают: выберите раздел в дереве слева, "
                u"в том числе этот, чтобы попробовать ещё раз.</p>"_s.arg(reason.toHtmlEscaped()));
}

QString RendererGoneReport(const QString &file, const QString &reason)
{
    // This text is for the error report, so file and reason go in as they are, without HTML
    // escaping.
    return u"Страница %1 не показана: дважды подряд %2."_s.arg(file, reason);
}

QString DownloadRefused(const QString &fileName)
{
    // The file name is used in full here, not cut by shortAddress.
    return u"Программа не сохраняет файлы, поэтому файл «%1» не загружен."_s.arg(fileName);
}

QString OutsideCourse(const QString &file)
{
    return u"Страница ссылается на файл вне папки курса (%1); программа его не открывает."_s.arg(
        shortAddress(file));
}

QString WindowsDisk(const QString &address)
{
    return u"Страница ссылается на файл на диске Windows (%1), а в папке курса такого файла "
           u"нет."_s.arg(shortAddress(address));
}

QString UnknownScheme(const QString &address)
{
    return u"Адрес «%1» не открыт: программа не запускает другие программы по ссылкам страниц."_s
        .arg(shortAddress(address));
}

QString ClipboardKept()
{
    return u"Страница пыталась заменить содержимое буфера обмена; оно оставлено прежним: "
           u"страница копирует только по вашей команде «Копировать»."_s;
}

QString LeavingWithoutClick(const QString &address)
{
    return u"Переход на «%1» отменён: страница может вести за пределы курса только по вашему "
           u"щелчку на ссылке."_s.arg(shortAddress(address));
}

QString NoProgramFor(const QString &address)
{
    return u"Не удалось открыть «%1»: для таких адресов на этом компьютере нет программы."_s.arg(
        shortAddress(address));
}

QString NoMailProgram(const QString &mailAddress)
{
    return u"Письмо на адрес «%1» не начато: на этом компьютере нет почтовой программы."_s.arg(
        shortAddress(mailAddress));
}

QString WindowWithoutClick(const QString &fileName)
{
    return u"Страница «%1» не открыта: страница может открыть другую в новом окне только по "
           u"вашему щелчку."_s.arg(shortAddress(fileName));
}

QString NoProgramForFile(const QString &fileName)
{
    return u"Файл «%1» не открыт: для файлов такого типа на этом компьютере нет программы."_s.arg(
        shortAddress(fileName));
}

QString ProgramFileNotStarted(const QString &fileName)
{
    return u"Файл «%1» — это программа или ярлык; программа курса не запускает программы "
           u"по ссылкам страниц."_s.arg(shortAddress(fileName));
}

QString PrintFailed()
{
    return u"Страницу не удалось напечатать."_s;
}

QString ConsoleMessagesDropped(qint64 count)
{
    // count is printed as a whole number, for example "…: 1500."
    return u"Сообщения страницы в журнале пропущены, их слишком много: %1."_s.arg(count);
}

QString AskingPageNote()
{
    return note(u"Страница остановлена"_s,
                u"<p>Страница раз за разом открывала окна сообщений, загрузки или новые окна, "
                u"поэтому она остановлена.</p>"
                u"<p>Остальные разделы курса работают: выберите раздел в дереве слева.</p>"_s);
}

QString LargePageNote(qint64 limitMiB)
{
    // limitMiB is shown under the MB unit. TWebBrowser passes its limits' memoryMiB here.
    return note(u"Страница остановлена"_s,
                u"<p>Страница заняла больше %1 МБ памяти, поэтому она остановлена.</p>"
                u"<p>Остальные разделы курса работают: выберите раздел в дереве слева.</p>"_s.arg(
                    limitMiB));
}

} // namespace PageNotes
