/*
 * Turns a CourseReport into either the person-facing text report or an indented JSON document. The
 * text puts the course-wide findings first, then each page's heading and findings, then a summary
 * whose content depends on report.Status(). The JSON carries the same findings and totals, leaving
 * out optional fields that are empty or zero. SizeText formats byte counts in the Russian locale
 * and serves both the page headings and the size lists.
 */
#include "Reports.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Severity = Finding::Severity;

// Fatal breaks out to the shared return, so Fatal and any value outside the listed cases both give
// "fatal".
QString severityName(Severity severity)
{
    switch (severity) {
    case Severity::Info:
        return u"info"_s;
    case Severity::Notice:
        return u"notice"_s;
    case Severity::Problem:
        return u"problem"_s;
    case Severity::Fatal:
        break;
    }
    return u"fatal"_s;
}

QString lineText(const Finding &finding)
{
    // Problem and Fatal share one mark, so the text does not tell them apart. A severity missing
    // from the table would get an empty prefix from value().
    static const QHash<Severity, QString> marks{{Severity::Info, u"  · "_s},
                                                {Severity::Notice, u"  ! "_s},
                                                {Severity::Problem, u"  ✗ "_s},
                                                {Severity::Fatal, u"  ✗ "_s}};
    QString line = marks.value(finding.severity);
    // When where is set, the line number is printed beside it whatever its value; with no where,
    // the line is shown only when positive.
    if (!finding.where.isEmpty())
        line += u"%1, строка %2: "_s.arg(finding.where).arg(finding.line);
    else if (finding.line > 0)
        line += u"строка %1: "_s.arg(finding.line);
    line += finding.text;
    // repeats counts the places beyond the first, so the total shown is repeats + 1: repeats 2
    // prints "(всего мест: 3)".
    if (finding.repeats > 0)
        line += u" (всего мест: %1)"_s.arg(finding.repeats + 1);
    return line + u'\n';
}

// Joins "path (size)" items with ", ". For example, {a.htm, 2048} gives "a.htm (2,0 КБ)".
QString sizeList(const QList<SizeEntry> &entries)
{
    QStringList parts;
    for (const SizeEntry &entry : entries)
        parts.append(u"%1 (%2)"_s.arg(entry.path, SizeText(entry.bytes)));
    return parts.join(u", "_s);
}

// Only severity, kind and text are always present. The other keys appear under the same conditions
// the text uses, with places = repeats + 1.
QJsonObject findingJson(const Finding &finding)
{
    QJsonObject object{{u"severity"_s, severityName(finding.severity)},
                       {u"kind"_s, finding.kind},
                       {u"text"_s, finding.text}};
    if (finding.line > 0)
        object.insert(u"line"_s, finding.line);
    if (!finding.target.isEmpty())
        object.insert(u"target"_s, finding.target);
    if (!finding.file.isEmpty())
        object.insert(u"file"_s, finding.file);
    if (!finding.where.isEmpty())
        object.insert(u"in"_s, finding.where);
    if (finding.repeats > 0)
        object.insert(u"places"_s, finding.repeats + 1);
    return object;
}

QJsonArray sizesJson(const QList<SizeEntry> &entries)
{
    QJsonArray array;
    for (const SizeEntry &entry : entries)
        array.append(QJsonObject{{u"path"_s, entry.path}, {u"bytes"_s, entry.bytes}});
    return array;
}

} // namespace

// Thresholds are binary. Below 1024 the count is printed as whole bytes; otherwise it is given
// with one decimal and the Russian comma. For example, 12595 / 1024 = 12.29… gives "12,3 КБ", and
// 1048576 and above are given in МБ.
QString SizeText(qint64 bytes)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (bytes < 1024)
        return u"%1 байт"_s.arg(bytes);
    if (bytes < 1024 * 1024)
        return u"%1 КБ"_s.arg(russian.toString(bytes / 1024.0, 'f', 1));
    return u"%1 МБ"_s.arg(russian.toString(bytes / (1024.0 * 1024.0), 'f', 1));
}

QString ReportText(const CourseReport &report)
{
    QString text = u"Проверка курса в папке %1\n"_s.arg(report.folder);
    for (const Finding &finding : report.course)
        text += lineText(finding);
    for (const PageReport &page : report.pages) {
        text += u'\n';
        // A page with empty sections is one reached only by a link. The heading prefers found over
        // path when found is non-empty.
        const QString name = page.sections.isEmpty() ? u"Страница по ссылке"_s : page.sections;
        text += u"%1 — %2"_s.arg(name, page.found.isEmpty() ? page.path : page.found);
        if (page.bytes > 0)
            text += u" (%1)"_s.arg(SizeText(page.bytes));
        text += u'\n';
        for (const Finding &finding : page.findings)
            text += lineText(finding);
    }

    // Status 2 skips every count and prints only the closing sentence. Status 1 names the ✗ lines.
    // For status 0, the notice count chooses between the two remaining endings.
    const int status = report.Status();
    text += u"\nИтого\n"_s;
    if (status != 2) {
        // Linked pages are those with empty sections, and section pages are the rest. For example,
        // 10 pages with 2 lacking sections print 8 and 2.
        const int linked
            = int(std::count_if(report.pages.begin(), report.pages.end(),
                                [](const PageReport &p) { return p.sections.isEmpty(); }));
        text += u"  · страниц разделов: %1, страниц по ссылкам: %2\n"_s
                    .arg(report.pages.size() - linked)
                    .arg(linked);
        text += u"  · размер курса: %1, файлов: %2\n"_s.arg(SizeText(report.bytes))
                    .arg(report.files);
        if (!report.largestPages.isEmpty())
            text += u"  · самые большие страницы: %1\n"_s.arg(sizeList(report.largestPages));
        if (!report.largestPictures.isEmpty())
            text += u"  · самые большие картинки: %1\n"_s.arg(sizeList(report.largestPictures));
        text += u"  · поиск по курсу знает страниц: %1, разных слов: %2\n"_s.arg(report.searchPages)
                    .arg(report.searchWords);
        text += u"  · не покажется или уведёт из курса: %1; замечаний: %2\n"_s
                    .arg(report.Count(Severity::Problem))
                    .arg(report.Count(Severity::Notice));
    }
    if (status == 2)
        text += u"Курс не прочитан.\n"_s;
    else if (status == 1)
        text += u"Есть то, что не покажется или уведёт из курса: смотрите строки с ✗.\n"_s;
    else if (report.Count(Severity::Notice) > 0)
        text += u"Курс покажется как задуман; есть замечания, отмеченные «!».\n"_s;
    else
        text += u"Курс в порядке: всё покажется как задумано.\n"_s;
    return text;
}

// Unlike the text, the JSON always carries size, search and counts, even when status is 2.
QByteArray ReportJson(const CourseReport &report)
{
    QJsonArray course;
    for (const Finding &finding : report.course)
        course.append(findingJson(finding));
    QJsonArray pages;
    for (const PageReport &page : report.pages) {
        QJsonArray findings;
        for (const Finding &finding : page.findings)
            findings.append(findingJson(finding));
        QJsonObject object{
            {u"path"_s, page.path}, {u"bytes"_s, page.bytes}, {u"findings"_s, findings}};
        // sections and found are omitted rather than written as empty strings.
        if (!page.sections.isEmpty())
            object.insert(u"sections"_s, page.sections);
        if (!page.found.isEmpty())
            object.insert(u"found"_s, page.found);
        pages.append(object);
    }
    const QJsonObject root{
        {u"folder"_s, report.folder},
        {u"status"_s, report.Status()},
        {u"course"_s, course},
        {u"pages"_s, pages},
        {u"size"_s,
         QJsonObject{{u"bytes"_s, report.bytes},
                     {u"files"_s, report.files},
                     {u"largestPages"_s, sizesJson(report.largestPages)},
                     {u"largestPictures"_s, sizesJson(report.largestPictures)}}},
        {u"search"_s,
         QJsonObject{{u"pages"_s, report.searchPages}, {u"words"_s, report.searchWords}}},
        {u"counts"_s,
         QJsonObject{{u"problems"_s, report.Count(Severity::Problem)},
                     {u"notices"_s, report.Count(Severity::Notice)}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
