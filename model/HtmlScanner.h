#pragma once

#include <QList>
#include <QString>

// One tag of a page as an old Windows editor or a hand wrote it: names in any
// case, values quoted or not, entities in values decoded. The text of
// <script>, <style> and the like comes with the opening tag, never as tags.
struct HtmlTag
{
    QString name;                                  // lower case
    QList<std::pair<QString, QString>> attributes; // names in lower case, in order
    int line = 1;                                  // of the '<'
    bool closing = false;
    QString content;     // raw text up to the closing tag, for script, style, xmp, textarea
    int contentLine = 1; // of the content's first character

    bool Has(QStringView attribute) const;
    QString Value(QStringView attribute) const; // trimmed; empty if absent
};

// A run of a page's text between two tags, as written: entities not decoded.
struct HtmlText
{
    qsizetype beforeTag = 0; // the index of the tag it comes before; the count of tags at the end
    QStringView text;        // of the text scanned
};

// Reads every tag of a page's text, tolerating what browsers tolerate:
// unclosed quotes end at the tag's end, stray '<' are text, comments and
// declarations are skipped. With texts, the runs of text between the tags too.
QList<HtmlTag> ScanHtml(QStringView text, QList<HtmlText> *texts = nullptr);

// Decodes character references in an attribute value or a run of text.
QString DecodeEntities(QStringView value);
