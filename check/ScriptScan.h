#pragma once

#include <QList>
#include <QString>

// One piece of a page's script: a <script> block, a script file of the course,
// or an event attribute's text.
struct ScriptSource
{
    enum class Kind {
        Block,       // runs as the page loads, apart from its functions
        LoadHandler, // an onload attribute: all of it runs once the page is in
        Handler,     // any other event attribute or a javascript: link
    };
    Kind kind = Kind::Block;
    QString text;
    int firstLine = 1;     // of the text's first character in its file
    QString file;          // the script file, relative to the course; empty for the page
    QString language = {}; // as its tag names it: language, or else type
};

struct ScriptHit
{
    // "alert", "confirm", "prompt", "window.open": called while the page loads;
    // "document.all", "document.layers": used anywhere.
    QString what;
    int line = 0;
    QString file;
};

// A reading of the scripts' text, not a run: what runs at load is the top
// level of each block, the page's load handlers, and the functions those call
// by name, followed through the page's scripts. Calls made through timers,
// variables or strings are not followed.
QList<ScriptHit> ScanScripts(const QList<ScriptSource> &sources);

// Whether the scripts also go the standard way (getElementById), so that an
// old browser's branch is only one of two.
bool HasStandardPath(const QList<ScriptSource> &sources);

// Where a script sends a page or a frame by an address written in it
// (model/ScriptWays), with the place it was written.
struct ScriptWay
{
    QString address;
    int line = 0;
    QString file;
    bool onEvent = false; // from an event attribute: taken on the user's click
};

QList<ScriptWay> PageWays(const QList<ScriptSource> &sources);
