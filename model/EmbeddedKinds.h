#pragma once

#include <QString>
#include <QStringList>

#include <span>

// What each kind of content a course page embeds becomes on the student's
// screen: the one table the viewer's page script (through UnshownContent)
// and the course check read, so that the check tells the teacher what the
// student will see. A test feeds every row to both and fails where they
// disagree.
namespace EmbeddedKinds {

enum class Seen {
    Shown,   // on the page as its author meant, IE's ways given back where needed
    Played,  // played on the page: the engine knows the format
    Note,    // a quiet note in its place says what it is, with the file where there is one
    Refused, // never started: the student is told so on the click
};

struct Row
{
    QStringView kind; // the check's finding and the note's data-talverin-kind
    Seen seen;
    QStringView what; // for a person reading the table
};

std::span<const Row> Rows();

// The row of a kind; nullptr for a kind the table does not have.
const Row *Find(QStringView kind);

// ActiveX class ids, in lower case without braces: Flash's, and those of the
// Windows Media Player and ActiveMovie controls, which play the file their
// parameters name.
QString FlashClassId();
QStringList PlayerClassIds();

// The suffixes of video and sound files the engine takes to play on the page,
// by their media type as its canPlayType answers (MP4 and 3GP by their
// container: Debian's engine has no H.264 or AAC to play what most of them
// hold; no Windows Media, AVI or MIDI at all).
QStringList PlayedSuffixes();

} // namespace EmbeddedKinds
