// Writing and parsing a large XML file: the exchange export and import, and
// GPX files from loggers, are this shape. Target: the parser reads at least
// 150 MB/s with every attribute decoded.
#include "bench/Bench.h"

#include "core/xml/KxXMLFile.h"
#include "core/xml/KxXMLParser.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Reads what an importer reads: every attribute it knows and every text,
// decoded and converted.
class ImportLikeObserver : public IKxXMLParserObserver
{
public:
    long items = 0;
    long values = 0;
    long checksum = 0;

    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override
    {
        if (name == "quillaven")
        {
            CString text;
            for (const char* attribute : {"version", "creator", "uuid"})
                if (parser->GetAttribute(attribute, text))
                    checksum += static_cast<long>(text.length());
            COleDateTime mod;
            parser->GetAttributeIsoDateTime("mod", mod);
        }
        if (name == "item")
        {
            ++items;
            int id = 0;
            if (parser->GetAttributeInt("id", id, false))
                checksum += id;
            CString uuid;
            parser->GetAttribute("uuid", uuid);
            COleDateTime mod;
            parser->GetAttributeIsoDateTime("mod", mod);
        }
        return true;
    }

    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override
    {
        if (name == "item" || name == "log")
            return true;
        ++values;
        if (name == "minutes" || name == "landings")
        {
            int v = 0;
            parser->GetTextInt(v, false);
            checksum += v;
        }
        else if (name == "date")
        {
            COleDateTime d;
            parser->GetTextDate(d, "yyyy-MM-dd");
            checksum += d.GetStatus();
        }
        else
        {
            CString text;
            parser->GetText(text);
            checksum += static_cast<long>(text.length());
        }
        return true;
    }
};

class CountingObserver : public IKxXMLParserObserver
{
public:
    long events = 0;
    bool OnStartElement(CKxXMLParser*, const std::string&) override
    {
        ++events;
        return true;
    }
    bool OnEndElement(CKxXMLParser*, const std::string&) override
    {
        ++events;
        return true;
    }
};
bool WriteDocument(const CString& path, long items)
{
    CKxXMLFile xml(1, false, 3);
    if (!xml.Open(path))
        return false;
    xml.StartElementWithFourAttrs("quillaven", "version", "2.0", "creator", "Quillaven bench", "mod",
                                  "2024-03-05T10:00:00Z", "uuid", "0f8fad5b-d9cb-469f-a165-70867728950e");
    xml.StartElement("log");
    const CString remark = wxString::FromUTF8("Platzrunden mit Fluglehrer, B\xC3\xB6"
                                              "en & Querwind \xE2\x82\xAC");
    const CString pilot = wxString::FromUTF8("J\xC3\xBCrgen M\xC3\xBCller");
    for (long i = 0; i < items; ++i)
    {
        xml.StartElementWithThreeAttrs("item", "id", wxString::Format("%ld", i), "mod", "2024-03-05T10:00:00Z", "uuid",
                                       "0f8fad5b-d9cb-469f-a165");
        xml.WriteElement("date", "2024-03-05");
        xml.WriteElement("from", "EDDS");
        xml.WriteElement("to", "EDTY");
        xml.WriteElement("minutes", wxString::Format("%ld", 30 + i % 90));
        xml.WriteElement("landings", "3");
        xml.WriteElement("pilot", pilot);
        xml.WriteElement("remark", remark);
        xml.WriteElement("empty", "");
        xml.EndElement();
    }
    return xml.Close();
}
} // namespace

void RunXmlBench()
{
    std::string folder = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
    {
        std::printf("xml: no temporary folder\n");
        return;
    }
    const CString path = wxString::FromUTF8(folder + "/bench.xml");
    const long long target = 10LL * 1024 * 1024;

    // Write: ISO-8859-1, compact, empty values left out (the exchange file).
    // A probe of 1000 items gives the item count for 10 MB.
    long perProbe = 1000;
    if (!WriteDocument(wxString::FromUTF8(folder + "/probe.xml"), perProbe))
    {
        std::printf("xml: cannot write into %s\n", folder.c_str());
        return;
    }
    const long items = static_cast<long>(target * perProbe /
                                         static_cast<long long>(std::filesystem::file_size(folder + "/probe.xml")));
    auto t0 = Clock::now();
    if (!WriteDocument(path, items))
    {
        std::printf("xml: write failed\n");
        return;
    }
    const double writeSeconds = Seconds(t0);
    const double megabytes = static_cast<double>(std::filesystem::file_size(folder + "/bench.xml")) / (1024.0 * 1024.0);
    std::printf("xml write   %8.1f MB  %7.3f s  %7.1f MB/s  (%ld items)\n", megabytes, writeSeconds,
                megabytes / writeSeconds, items);

    // Parse, events only: the tokenizer and the routing.
    for (int round = 0; round < 2; ++round)
    {
        CountingObserver counting;
        CKxXMLParser parser(&counting);
        t0 = Clock::now();
        bool ok = parser.ParseFile(path);
        const double s = Seconds(t0);
        std::printf("xml parse   %8.1f MB  %7.3f s  %7.1f MB/s  events only%s\n", megabytes, s, megabytes / s,
                    ok ? "" : "  FAILED");
    }

    // Parse as an importer does: every attribute and text decoded and
    // converted. Median of five runs.
    std::vector<double> runs;
    bool ok = true;
    long readItems = 0;
    long readValues = 0;
    for (int run = 0; run < 5; ++run)
    {
        ImportLikeObserver import;
        CKxXMLParser parser(&import);
        t0 = Clock::now();
        ok = parser.ParseFile(path) && import.items == items && ok;
        runs.push_back(Seconds(t0));
        readItems = import.items;
        readValues = import.values;
    }
    const double s = QvMedian(runs);
    std::printf("xml import  %8.1f MB  %7.3f s  %7.1f MB/s  (%ld items, %ld values; median of 5)%s   "
                "target >= 150 MB/s\n",
                megabytes, s, megabytes / s, readItems, readValues, ok ? "" : "  FAILED");

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

QV_BENCH(xml)
{
    (void)workFolder;
    RunXmlBench();
}

namespace {
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// An exchange-shaped document whose first flight carries one attribute of
// attributeBytes (a remark of words) and, when given, text of textBytes;
// a few ordinary flights follow.
std::string HugeAttributeDocument(size_t attributeBytes, size_t textBytes)
{
    static const char* words[] = {"Platzrunden ", "mit ", "Fluglehrer, ", "Querwind ", "aus ", "West; ", "EDTY "};
    auto fill = [](std::string& out, size_t bytes) {
        const size_t end = out.size() + bytes;
        for (size_t i = 0; out.size() < end; ++i)
            out += words[i % 7];
        out.resize(end);
    };
    std::string doc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<quillaven version=\"2.0\">\n<log>\n"
                      "<item id=\"1\" mod=\"2024-03-05T10:00:00Z\" remark=\"";
    fill(doc, attributeBytes);
    doc += "\">\n<date>2024-03-05</date>\n<remark>";
    fill(doc, textBytes);
    doc += "</remark>\n</item>\n";
    for (int i = 2; i < 200; ++i)
        doc += "<item id=\"" + std::to_string(i) +
               "\" mod=\"2024-03-05T10:00:00Z\"><date>2024-03-05</date><from>EDDS</from></item>\n";
    return doc + "</log>\n</quillaven>\n";
}
} // namespace

// One huge attribute (or text) at the start of an exchange file: the
// reading stays linear in the file's size, so the CPU seconds per MB stay
// flat from 1 to 8 MB.
QV_BENCH(xml_huge_attribute)
{
    struct Case
    {
        size_t attribute, text;
    };
    const size_t mb = 1024 * 1024;
    for (const Case c : {Case{1 * mb, 0}, Case{2 * mb, 0}, Case{4 * mb, 0}, Case{8 * mb, 0}, Case{8 * mb, 8 * mb},
                         Case{0, 1 * mb}, Case{0, 2 * mb}, Case{0, 4 * mb}, Case{0, 8 * mb}})
    {
        const std::string path = workFolder + "/huge.xml";
        {
            const std::string doc = HugeAttributeDocument(c.attribute, c.text);
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(doc.data(), 1, doc.size(), f) != doc.size())
            {
                std::printf("xml_huge_attribute: cannot write %s\n", path.c_str());
                if (f)
                    std::fclose(f);
                return;
            }
            std::fclose(f);
        }
        const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / static_cast<double>(mb);
        ImportLikeObserver import;
        CKxXMLParser parser(&import);
        const double t0 = CpuSeconds();
        const bool ok = parser.ParseFile(wxString::FromUTF8(path)) && import.items == 199;
        const double s = CpuSeconds() - t0;
        std::printf("xml_huge_attribute  attribute %2zu MB  text %2zu MB  file %5.1f MB  %7.3f s CPU  %6.3f s/MB%s\n",
                    c.attribute / mb, c.text / mb, megabytes, s, s / megabytes, ok ? "" : "  FAILED");
        std::fflush(stdout);
    }
}

namespace {
// Reads every attribute of every element, and the text of the elements it
// is told to, decoded, as an importer does.
class ReadingObserver : public IKxXMLParserObserver
{
public:
    std::string textOf;
    size_t characters = 0;

    bool OnStartElement(CKxXMLParser* parser, const std::string&) override
    {
        for (const std::string& name : parser->AttributeNames())
        {
            CString value;
            parser->GetAttribute(name, value);
            characters += value.length();
        }
        return true;
    }
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override
    {
        if (name == textOf)
        {
            CString text;
            parser->GetWholeText(text);
            characters += text.length();
        }
        return true;
    }
};

struct MemoryCase
{
    const char* what;
    std::string path;
    std::string textOf;
};

bool ReadForMemory(void* context)
{
    const auto* c = static_cast<const MemoryCase*>(context);
    ReadingObserver observer;
    observer.textOf = c->textOf;
    CKxXMLParser parser(&observer);
    // As the exchange import reads: text that is no text refuses the file.
    parser.SetRefuseBadText(true);
    return parser.ParseFile(wxString::FromUTF8(c->path)) && observer.characters > 0;
}

// Writes an exchange-shaped file holding one huge attribute or text of
// words (with a few umlauts and references), bytes long, without holding it
// in memory.
bool WriteHugeDocument(const std::string& path, size_t bytes, bool attribute, const char* element)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quillaven version=\"2.0\">\n<log>\n", f);
    std::fprintf(f, "<item id=\"1\" date=\"2024-03-05\"%s", attribute ? " remark=\"" : "><");
    if (!attribute)
        std::fprintf(f, "%s>", element);
    static const char piece[] = "Platzrunden mit Fluglehrer, B\xC3\xB6"
                                "en &amp; Querwind aus West; EDTY\n";
    for (size_t done = 0; done < bytes; done += sizeof piece - 1)
        std::fputs(piece, f);
    if (attribute)
        std::fputs("\"><date>2024-03-05</date>", f);
    else
        std::fprintf(f, "</%s>", element);
    std::fputs("</item>\n<item id=\"2\"><date>2024-03-06</date></item>\n</log>\n</quillaven>\n", f);
    return std::fclose(f) == 0;
}
} // namespace

// The peak memory of reading a file with one huge attribute or text, in
// bytes per byte of the file (QV_BENCH_XML_MEMORY_MB sets the size, 64 MB).
// Target: a few bytes per byte at most; the text a reader asks for costs
// four bytes a character in the program's strings.
QV_BENCH(xml_memory)
{
    const char* sizeText = std::getenv("QV_BENCH_XML_MEMORY_MB");
    const size_t mb = 1024 * 1024;
    const size_t bytes = (sizeText ? std::strtoul(sizeText, nullptr, 10) : 64) * mb;
    const std::string path = workFolder + "/huge-memory.xml";
    struct Shape
    {
        const char* what;
        bool attribute;
        const char* element;
        const char* textOf;
    };
    for (const Shape& s : {Shape{"attribute, read", true, "", ""}, Shape{"text, ignored", false, "unknown", ""},
                           Shape{"text, read", false, "note", "note"}})
    {
        if (!WriteHugeDocument(path, bytes, s.attribute, s.element))
        {
            std::printf("xml_memory: cannot write %s\n", path.c_str());
            return;
        }
        const double size = static_cast<double>(std::filesystem::file_size(path));
        MemoryCase c{s.what, path, s.textOf};
        const long long growth = QvPeakGrowth(ReadForMemory, &c);
        if (growth < 0)
            std::printf("xml_memory  %-16s  FAILED\n", s.what);
        else
            std::printf("xml_memory  %-16s  file %6.1f MB  peak +%7.1f MB  %5.2f bytes per byte\n", s.what,
                        size / static_cast<double>(mb), static_cast<double>(growth) / static_cast<double>(mb),
                        static_cast<double>(growth) / size);
        std::fflush(stdout);
    }
    std::remove(path.c_str());
}
