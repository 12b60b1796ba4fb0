// The peak memory of the exchange import of a file that holds one huge note.
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "exchange/ImportInfo.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {
struct HugeNote
{
    std::string file;
    std::string logbook;
    // The kind whose one item the file holds.
    int kind;
};

// The exchange import of the file into a new logbook.
bool ImportHugeNote(void* context)
{
    const auto* c = static_cast<const HugeNote*>(context);
    auto doc = QvBenchNewLogbook(c->logbook);
    if (!doc)
        return false;
    CImportOptions options(true, true, true, true, true, true, true, true, true, 0);
    CString error;
    const bool ok = QvImportExchange(doc.get(), c->file, true, &options, nullptr, error);
    QvApp::SetDocument(nullptr);
    if (!ok)
        std::printf("  %s\n", static_cast<const char*>(error.utf8_str()));
    return ok && options.Counts[c->kind].New == 1;
}
} // namespace

// The peak memory of importing an exchange file that holds one huge note
// (QV_BENCH_HUGE_NOTE_MB sets its size, 64 MB), in bytes per byte of the
// file: a note of the notes, and a flight's note. Target: a few bytes per
// byte; the note is held in the program's strings at four bytes a character.
QV_BENCH(import_huge_note)
{
    const char* sizeText = std::getenv("QV_BENCH_HUGE_NOTE_MB");
    const size_t mb = 1024 * 1024;
    const size_t bytes = (sizeText ? std::strtoul(sizeText, nullptr, 10) : 64) * mb;
    struct Shape
    {
        const char* what;
        const char* before;
        const char* after;
        int kind;
    };
    static const Shape shapes[] = {
        {"note", "<notes><item id=\"3\">", "</item></notes>", KindNote},
        {"flight's note",
         "<log><item id=\"1\" date=\"2024-03-05\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna "
         "Pilot</pic><from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/>"
         "<flighttime>60</flighttime><landings>1</landings><note>",
         "</note></item></log>", KindLog},
        {"aircraft's note", "<aircrafts><item name=\"D-EABC\"><type>C172</type><note>", "</note></item></aircrafts>",
         KindAircraft},
    };
    for (const Shape& shape : shapes)
    {
        HugeNote c{workFolder + "/huge-note.xml", workFolder + "/huge-note.mdb", shape.kind};
        {
            FILE* f = std::fopen(c.file.c_str(), "wb");
            if (!f)
                return;
            std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Bench\" "
                       "mod=\"2024-06-01T10:00:00Z\" uuid=\"u\">",
                       f);
            std::fputs(shape.before, f);
            static const char piece[] = "Platzrunden mit Fluglehrer, B\xC3\xB6"
                                        "en &amp; Querwind aus West; EDTY\n";
            for (size_t done = 0; done < bytes; done += sizeof piece - 1)
                std::fputs(piece, f);
            std::fputs(shape.after, f);
            std::fputs("</quillaven>\n", f);
            if (std::fclose(f) != 0)
                return;
        }
        const double size = static_cast<double>(std::filesystem::file_size(c.file));
        const long long growth = QvPeakGrowth(ImportHugeNote, &c);
        if (growth < 0)
            std::printf("import_huge_note  %-15s  FAILED\n", shape.what);
        else
            std::printf("import_huge_note  %-15s  file %6.1f MB  peak +%7.1f MB  %5.2f bytes per byte\n", shape.what,
                        size / static_cast<double>(mb), static_cast<double>(growth) / static_cast<double>(mb),
                        static_cast<double>(growth) / size);
        std::fflush(stdout);
        std::remove(c.file.c_str());
        std::remove(c.logbook.c_str());
    }
}
