#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sb_stemmer;

// How the course's text and a student's query are cut into the words the
// index keeps: runs of letters, digits and combining marks, lowercased, «ё»
// read as «е», soft hyphens left out, each word by its Russian stem. Latin
// words pass through the Russian stemmer as they are, so «FAT32» is «fat32».
// A run of letters longer than 128 bytes is not a word.
class StemmedWords final
{
public:
    StemmedWords();
    ~StemmedWords();
    StemmedWords(const StemmedWords &) = delete;
    StemmedWords &operator=(const StemmedWords &) = delete;

    // Called for each word of text, in order: its stem, and where the word
    // stands in text, in bytes. A non-zero return ends the walk and is
    // returned. text is UTF-8; a byte that does not decode is not a letter.
    // Without stems, the stem is left empty: where the words stand is all
    // that marking them in a snippet needs, and stemming is most of the work.
    using Sink = std::function<int(std::string_view stem, int start, int end)>;
    enum class Stems { Wanted, NotWanted };
    int Walk(std::string_view text, const Sink &sink, Stems stems = Stems::Wanted);

    // Whether a character is part of a word.
    static bool InWord(char32_t c);

    // The stems found so far are kept, as a course writes the same few
    // thousand words again and again; this lets them go.
    void Forget() { stems_.clear(); }

private:
    const std::string &stem(const std::string &word);

    sb_stemmer *russian_ = nullptr;
    std::unordered_map<std::string, std::string> stems_;
};
