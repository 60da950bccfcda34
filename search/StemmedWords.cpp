#include "StemmedWords.h"

#include <QChar>

#include <libstemmer.h>

namespace {

constexpr char32_t SoftHyphen = 0xad;
constexpr char32_t NotACharacter = 0xfffd;
// The stems kept for words met before; more than any course writes.
constexpr size_t MaxKept = 100000;
// A longer run of letters is no word anyone searches for: a page's data
// written out as text, say. Left out, it costs the index and the stems kept
// nothing. Measured in the page's bytes, so that a word is left out whether
// or not it is stemmed.
constexpr size_t MaxWordBytes = 128;

// The character at text[at], and the bytes it takes. A byte that begins no
// well-formed sequence is one character of its own, and not a letter.
char32_t decode(std::string_view text, size_t at, size_t &length)
{
    const auto byte = [&](size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80)
        return lead;
    int more = 0;
    char32_t c = 0;
    if ((lead & 0xe0) == 0xc0) {
        more = 1;
        c = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        more = 2;
        c = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        more = 3;
        c = lead & 0x07;
    } else {
        return NotACharacter;
    }
    if (at + size_t(more) >= text.size())
        return NotACharacter;
    for (int i = 1; i <= more; ++i) {
        const unsigned char next = byte(at + size_t(i));
        if ((next & 0xc0) != 0x80)
            return NotACharacter;
        c = (c << 6) | (next & 0x3f);
    }
    length = size_t(more) + 1;
    return c;
}

void encode(char32_t c, std::string &out)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    c = QChar::toLower(c);
    return c == U'ё' ? U'е' : c;
}

} // namespace

StemmedWords::StemmedWords()
    : russian_(sb_stemmer_new("russian", "UTF_8"))
{}

StemmedWords::~StemmedWords()
{
    if (russian_)
        sb_stemmer_delete(russian_);
}

bool StemmedWords::InWord(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return c == SoftHyphen || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

const std::string &StemmedWords::stem(const std::string &word)
{
    if (const auto known = stems_.find(word); known != stems_.end())
        return known->second;
    if (stems_.size() >= MaxKept)
        stems_.clear();
    std::string stemmed = word;
    // Without the stemmer (it could not be made) words are matched whole.
    if (russian_) {
        const sb_symbol *out = sb_stemmer_stem(
            russian_, reinterpret_cast<const sb_symbol *>(word.data()), int(word.size()));
        if (out)
            stemmed.assign(reinterpret_cast<const char *>(out),
                           size_t(sb_stemmer_length(russian_)));
    }
    return stems_.emplace(word, std::move(stemmed)).first->second;
}

int StemmedWords::Walk(std::string_view text, const Sink &sink, Stems stems)
{
    std::string word;
    size_t start = 0;
    bool inWord = false;
    bool letters = false; // more in the word than soft hyphens
    for (size_t at = 0; at <= text.size();) {
        size_t length = 1;
        const char32_t c = at < text.size() ? decode(text, at, length) : U' ';
        if (c != NotACharacter && InWord(c)) {
            if (!inWord) {
                inWord = true;
                letters = false;
                start = at;
                word.clear();
            }
            if (c != SoftHyphen) {
                letters = true;
                if (stems == Stems::Wanted)
                    encode(folded(c), word);
            }
        } else if (inWord) {
            inWord = false;
            if (letters && at - start <= MaxWordBytes) {
                const std::string_view found
                    = stems == Stems::Wanted ? std::string_view(stem(word)) : std::string_view();
                if (const int stop = sink(found, int(start), int(at)))
                    return stop;
            }
        }
        at += length;
    }
    return 0;
}
