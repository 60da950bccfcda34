#include "QueryText.h"

namespace QueryText {

QString Normalised(QStringView text)
{
    // Written in place: a course's whole text passes here, and appending one
    // character at a time costs a call each.
    QString out(text.size(), Qt::Uninitialized);
    QChar *end = out.data();
    for (QChar c : text) {
        if (c == u'ё')
            *end++ = u'е';
        else if (c == u'Ё')
            *end++ = u'Е';
        else if (c != QChar(0xad))
            *end++ = c;
    }
    out.truncate(end - out.constData());
    return out;
}

QString FromWrongLayout(QStringView query)
{
    // The keys of the Russian layout (ЙЦУКЕН) under the US one's. The double
    // quote stays: it is how a phrase is asked for in either layout.
    static constexpr std::u16string_view latin = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.`"
                                                 u"QWERTYUIOP{}ASDFGHJKL:ZXCVBNM<>~";
    static constexpr std::u16string_view russian = u"йцукенгшщзхъфывапролджэячсмитьбюё"
                                                   u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЯЧСМИТЬБЮЁ";
    static_assert(latin.size() == russian.size());
    bool latinLetter = false;
    for (QChar c : query) {
        if (c.script() == QChar::Script_Cyrillic)
            return {};
        latinLetter = latinLetter || (c.isLetter() && c.unicode() < 0x80);
    }
    if (!latinLetter)
        return {};
    QString out;
    out.reserve(query.size());
    for (QChar c : query) {
        const auto at = latin.find(c.unicode());
        out += at == std::u16string_view::npos ? c : QChar(russian[at]);
    }
    return out;
}

} // namespace QueryText
