/*
 * Builds the unshown-content page script: the script file's source followed, in parentheses, by a
 * compact JSON object of the file endings and embedded kinds the script judges elements by. The
 * JSON is computed once, on the first call to Script().
 */
#include "UnshownContent.h"

#include "PageScript.h"

#include "EmbeddedKinds.h"
#include "FileKinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace UnshownContent {

namespace {

QByteArray kindsJson()
{
    using FileKinds::Kind;
    // Maps each video and sound ending to its media type.
    QJsonObject media;
    for (Kind kind : {Kind::Video, Kind::Sound}) {
        for (const QString &ending : FileKinds::Suffixes(kind))
            media.insert(ending, FileKinds::MediaType(ending));
    }
    QJsonObject kinds;
    kinds.insert("media"_L1, media);
    // One list holds page, picture and text endings under "shown"; picture endings are also listed
    // alone under "pictures".
    kinds.insert("shown"_L1,
                 QJsonArray::fromStringList(FileKinds::Suffixes(Kind::Page)
                                            + FileKinds::Suffixes(Kind::Picture)
                                            + FileKinds::Suffixes(Kind::Text)));
    kinds.insert("pictures"_L1, QJsonArray::fromStringList(FileKinds::Suffixes(Kind::Picture)));
    kinds.insert("flash"_L1, QJsonArray::fromStringList(FileKinds::Suffixes(Kind::Flash)));
    kinds.insert("metafiles"_L1, QJsonArray::fromStringList(FileKinds::Suffixes(Kind::Metafile)));
    kinds.insert("programs"_L1, QJsonArray::fromStringList(FileKinds::Suffixes(Kind::Program)));
    // Only each row's kind name goes to the script, in the order Rows() gives.
    QJsonArray rows;
    for (const EmbeddedKinds::Row &row : EmbeddedKinds::Rows())
        rows.append(row.kind.toString());
    kinds.insert("rows"_L1, rows);
    // The Flash class id is one string; the player class ids are a list.
    kinds.insert("flashClass"_L1, EmbeddedKinds::FlashClassId());
    kinds.insert("playerClasses"_L1, QJsonArray::fromStringList(EmbeddedKinds::PlayerClassIds()));
    return QJsonDocument(kinds).toJson(QJsonDocument::Compact);
}

} // namespace

QWebEngineScript Script()
{
    static const QString source
        = ScriptFile(u"unshown-content.js"_s) + u'(' + QString::fromUtf8(kindsJson()) + u')';
    return PageScript(u"talverin-unshown-content"_s, QWebEngineScript::DocumentReady,
                      QWebEngineScript::ApplicationWorld, source);
}

} // namespace UnshownContent
