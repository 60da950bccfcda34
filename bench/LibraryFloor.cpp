#include "LibraryFloor.h"
#include "Measures.h"

#include <xapian.h>

LibraryFloor IndexWithTheLibraryAlone(const QList<PageWords> &pages)
{
    // Each page's words in the library's own form first, so that only the
    // library's work is timed.
    std::vector<std::string> titles, headings, texts;
    for (const PageWords &page : pages) {
        titles.push_back(page.title.toStdString());
        headings.push_back(page.headings.toStdString());
        texts.push_back(page.text.toStdString());
    }
    LibraryFloor floor;
    const double before = ResidentMiB();
    const double cpu = ThreadCpuMs();
    Xapian::WritableDatabase database(std::string(), Xapian::DB_BACKEND_INMEMORY);
    Xapian::TermGenerator generator;
    generator.set_stemmer(Xapian::Stem("russian"));
    generator.set_stemming_strategy(Xapian::TermGenerator::STEM_ALL_Z);
    for (size_t i = 0; i < texts.size(); ++i) {
        Xapian::Document document;
        generator.set_document(document);
        generator.index_text(titles[i], 5);
        generator.increase_termpos(100);
        generator.index_text(headings[i], 3);
        generator.increase_termpos(100);
        generator.index_text(texts[i]);
        database.add_document(document);
    }
    floor.cpuMs = ThreadCpuMs() - cpu;
    floor.keptMiB = ResidentMiB() - before;
    return floor;
}
