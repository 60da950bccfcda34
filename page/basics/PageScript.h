#pragma once

#include <QString>
#include <QWebEngineScript>

// The program's own scripts for course pages, read from the resources and
// made ready for the engine.

// The text of one of the room's scripts, page/scripts/NAME, from the resources
// the room's library builds in.
QString ScriptFile(const QString &name);

// A script of the program's own for every frame of every course page.
inline QWebEngineScript PageScript(const QString &name,
                                   QWebEngineScript::InjectionPoint injectionPoint,
                                   QWebEngineScript::ScriptWorldId world, const QString &source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(injectionPoint);
    script.setWorldId(world);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(source);
    return script;
}
