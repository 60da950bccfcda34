/*
 * Holds the one table of embedded kinds as a fixed array and hands it out as a span. Looks a kind
 * up by scanning the rows in order. Returns the fixed class ids and played suffixes as a new list
 * on each call.
 */
#include "EmbeddedKinds.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace EmbeddedKinds {

namespace {

// The array's size must match the rows written: more rows would not compile, and fewer would leave
// value-initialised rows with an empty kind at the end.
constexpr std::array<Row, 17> Table{{
    {u"media-played", Seen::Played,
     u"video or sound in <embed>, <object> or a player object, in "
     u"a format the engine plays"},
    {u"media", Seen::Note,
     u"video or sound in a format the engine does not play (AVI, WMV, "
     u"MIDI, MP4)"},
    {u"activex", Seen::Note, u"an ActiveX object other than a player with a file"},
    {u"applet", Seen::Note, u"a Java applet, in <applet> or <object classid=java:>"},
    {u"flash", Seen::Note, u"Flash, by its type, class id or .swf file"},
    {u"vml", Seen::Note, u"a VML drawing with no picture the engine shows"},
    {u"vml-picture", Seen::Shown, u"a VML drawing whose picture the engine shows: the picture"},
    {u"bgsound", Seen::Note, u"IE's background sound"},
    {u"metafile", Seen::Note, u"a WMF or EMF picture"},
    {u"embedded-program", Seen::Note, u"a program file in <embed> or <object>"},
    {u"program", Seen::Refused, u"a link to a program file, by its name, type or content"},
    {u"windows-program", Seen::Refused, u"a link to a Windows program, shortcut or script"},
    {u"embedded-file", Seen::Note, u"another file in <embed> or <object> the view does not show"},
    {u"vbscript", Seen::Note, u"a VBScript script"},
    {u"encoded-script", Seen::Note, u"a JScript.Encode script: no one can read it"},
    {u"ie-script", Seen::Shown,
     u"a script written for IE alone, JScript included: run as IE ran "
     u"it"},
    {u"dynsrc", Seen::Note, u"a video in <img dynsrc>"},
}};

} // namespace

std::span<const Row> Rows()
{
    // The span views the static array, so it stays valid for the program's whole run and no row is
    // copied.
    return Table;
}

const Row *Find(QStringView kind)
{
    // Compares whole kinds with exact case, so "media" does not match "media-played". Each kind
    // appears once, so the row found is the only one.
    const auto row
        = std::find_if(Table.begin(), Table.end(), [&](const Row &r) { return r.kind == kind; });
    // A pointer into the static table, valid for the program's run, or nullptr for any kind not
    // written above, the empty kind included.
    return row == Table.end() ? nullptr : &*row;
}

QString FlashClassId()
{
    return u"d27cdb6e-ae6d-11cf-96b8-444553540000"_s;
}

QStringList PlayerClassIds()
{
    // Lower case without braces, so a match needs the asked id in that same form.
    return {u"6bf52a52-394a-11d3-b153-00c04f79faa6"_s, u"22d6f312-b0f6-11d0-94ab-0080c74c7e95"_s,
            u"05589fa1-c356-11ce-bf01-00aa0055595a"_s};
}

QStringList PlayedSuffixes()
{
    // Lower case and without the dot, so a suffix must be given in that form to match.
    return {u"webm"_s, u"ogv"_s,  u"ogg"_s, u"oga"_s, u"opus"_s, u"mp3"_s,
            u"wav"_s,  u"flac"_s, u"mp4"_s, u"m4v"_s, u"3gp"_s};
}

} // namespace EmbeddedKinds
