#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the search takes from a course page: its words as the student reads
// them, with the title and the headings apart so that they can weigh more,
// and the addresses it leads on to.
struct PageContent
{
    QString title;     // <title>, spaces collapsed
    QString headings;  // the text of <h1>…<h6>, one heading a line
    QString text;      // everything else shown, spaces collapsed; no script, style or markup
    QStringList links; // a, area, frame, iframe and a refresh, as written
    int pictures = 0;  // <img> and <input type=image>
    int frames = 0;    // frames and a refresh: other pages shown in this one's place

    // The title, else the first heading; empty when the page has neither.
    QString Name() const;
    // Whether the page has anything to read at all, and in its body.
    bool HasWords() const;
    bool HasBodyText() const;
};

// The page's bytes decoded as the viewer shows them (PageText), and read.
PageContent ReadPageContent(const QByteArray &bytes);
