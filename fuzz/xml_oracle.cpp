// The XML reader against an independent one: the same bytes are read by the
// program's reader and by libxml2. Both must accept the same documents and
// refuse the same ones, and where both accept, every element must come with
// the same name, attribute values and text (all of its own character data,
// in order). A refusal by the program's reader names the line.
//
// Where the program's reader refuses on purpose what libxml2 reads, the
// oracle expects the refusal: a document type declaration that declares
// entities or a reference to an entity nowhere declared (entities are not
// read), an encoding outside UTF-8, UTF-16, ISO-8859-1, US-ASCII and
// Windows-1252, and elements nested deeper than the reader's bound.
#include "FuzzSupport.h"

#include "core/KxXMLParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
using Events = std::vector<std::string>;

[[noreturn]] void Finding(const std::string& what, const std::string& bytes)
{
    std::fprintf(stderr, "finding: %s\ninput (%zu bytes): %.400s\n", what.c_str(), bytes.size(), bytes.c_str());
    std::abort();
}

// A start event with the attributes in byte order of their names, an end
// event with the element's own text.
std::string StartEvent(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes)
{
    std::sort(attributes.begin(), attributes.end());
    std::string line = "S " + name;
    for (const auto& [n, v] : attributes)
        line += " " + n + "=[" + v + "]";
    return line;
}

std::string EndEvent(const std::string& name, const std::string& text) { return "E " + name + "=[" + text + "]"; }

class Recorder : public IKxXMLParserObserver
{
public:
    Events events;
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override
    {
        std::vector<std::pair<std::string, std::string>> attributes;
        for (const std::string& attribute : parser->AttributeNames())
        {
            CString value;
            parser->GetWholeAttribute(attribute, value);
            attributes.emplace_back(attribute, value.utf8_string());
        }
        events.push_back(StartEvent(name, std::move(attributes)));
        return true;
    }
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override
    {
        CString text;
        parser->GetWholeText(text);
        events.push_back(EndEvent(name, text.utf8_string()));
        return true;
    }
};

// libxml2's reading through its SAX interface without namespaces, as the
// program reads names: every event, and what the document holds that the
// program's reader refuses on purpose.
struct Oracle
{
    Events events;
    std::vector<std::string> texts;
    size_t depth = 0, maxDepth = 0;
    bool entities = false; // declared, or referred to and not expanded
    bool externalSubset = false;
    bool attributeDeclarations = false;
};

Oracle* OracleOf(void* ctx) { return static_cast<Oracle*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

void OnStart(void* ctx, const xmlChar* name, const xmlChar** atts)
{
    Oracle* o = OracleOf(ctx);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (size_t i = 0; atts && atts[i]; i += 2)
        attributes.emplace_back(reinterpret_cast<const char*>(atts[i]),
                                atts[i + 1] ? reinterpret_cast<const char*>(atts[i + 1]) : "");
    o->events.push_back(StartEvent(reinterpret_cast<const char*>(name), std::move(attributes)));
    o->texts.emplace_back();
    o->maxDepth = std::max(o->maxDepth, ++o->depth);
}

void OnEnd(void* ctx, const xmlChar* name)
{
    Oracle* o = OracleOf(ctx);
    std::string text;
    if (!o->texts.empty())
    {
        text.swap(o->texts.back());
        o->texts.pop_back();
    }
    o->events.push_back(EndEvent(reinterpret_cast<const char*>(name), text));
    --o->depth;
}

void OnCharacters(void* ctx, const xmlChar* ch, int len)
{
    Oracle* o = OracleOf(ctx);
    if (!o->texts.empty())
        o->texts.back().append(reinterpret_cast<const char*>(ch), static_cast<size_t>(len));
}

void OnReference(void* ctx, const xmlChar*) { OracleOf(ctx)->entities = true; }

void OnEntityDeclaration(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    OracleOf(ctx)->entities = true;
}

void OnInternalSubset(void* ctx, const xmlChar*, const xmlChar* externalId, const xmlChar* systemId)
{
    if (externalId || systemId)
        OracleOf(ctx)->externalSubset = true;
}

void OnAttributeDeclaration(void* ctx, const xmlChar*, const xmlChar*, int, int, const xmlChar*, xmlEnumerationPtr tree)
{
    OracleOf(ctx)->attributeDeclarations = true;
    if (tree)
        xmlFreeEnumeration(tree);
}

void Quiet(void*, const char*, ...) {}

bool ReadsEncoding(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const char* known : {"UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "US-ASCII", "WINDOWS-1252",
                              "CP1252"})
        if (name == known)
            return true;
    return false;
}

// The encoding the XML declaration names (in 8-bit text or in UTF-16),
// empty when it names none.
std::string DeclaredEncoding(const std::string& bytes)
{
    std::string head;
    for (char c : bytes.substr(0, 400))
        if (c != '\0')
            head += c;
    if (head.compare(0, 3, "\xEF\xBB\xBF") == 0)
        head.erase(0, 3);
    else if (head.compare(0, 2, "\xFF\xFE") == 0 || head.compare(0, 2, "\xFE\xFF") == 0)
        head.erase(0, 2);
    if (head.compare(0, 5, "<?xml") != 0)
        return std::string();
    const size_t end = head.find("?>");
    size_t at = head.find("encoding");
    if (end == std::string::npos || at == std::string::npos || at > end)
        return std::string();
    at = head.find_first_of("\"'", at);
    if (at == std::string::npos || at > end)
        return std::string();
    const size_t close = head.find(head[at], at + 1);
    return close == std::string::npos ? std::string() : head.substr(at + 1, close - at - 1);
}

// Blanks collapsed: a declared attribute type may make either reader
// normalise a value.
std::string Collapsed(const std::string& event)
{
    std::string out;
    for (char c : event)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
        return 0;

    // The program's reader, from bytes and from a file.
    Recorder ours;
    CKxXMLParser parser(&ours);
    const bool accepted = parser.ParseBytes(bytes);
    Recorder fromFile;
    CKxXMLParser fileParser(&fromFile);
    const bool fileAccepted = fileParser.ParseFile(wxString::FromUTF8(fuzz::WriteFile("doc.xml", bytes)));
    if (fileAccepted != accepted || fromFile.events != ours.events)
        Finding("a file and the same bytes in memory read differently", bytes);
    if (!accepted)
    {
        const wxString error = parser.GetErrorText();
        if (!parser.IsNotWellFormed() || !(error.StartsWith("Zeile ") || error.StartsWith("Line ")))
            Finding("a refusal that names no line: " + std::string(error.utf8_str()), bytes);
    }

    // libxml2, without namespaces, loading nothing from outside.
    Oracle oracle;
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof(sax));
    sax.initialized = 1; // the SAX1 interface: names as they stand
    sax.startElement = OnStart;
    sax.endElement = OnEnd;
    sax.characters = OnCharacters;
    sax.ignorableWhitespace = OnCharacters;
    sax.cdataBlock = OnCharacters;
    sax.reference = OnReference;
    sax.entityDecl = OnEntityDeclaration;
    sax.internalSubset = OnInternalSubset;
    sax.attributeDecl = OnAttributeDeclaration;
    sax.warning = Quiet;
    sax.error = Quiet;
    sax.fatalError = Quiet;
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (!ctxt)
        return 0;
    std::memcpy(ctxt->sax, &sax, sizeof(sax));
    ctxt->_private = &oracle;
    // References replaced (else "&amp;" in a value stays "&#38;"); no entity
    // is ever stored by these handlers, so none is loaded or expanded.
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_OLD10 | XML_PARSE_NOENT);
    ctxt->sax->initialized = 1;
    xmlParseDocument(ctxt);
    // libxml2 takes a NUL character after the root element for the end of
    // the input and leaves the rest unread; XML refuses it.
    const bool readWhole = ctxt->input && ctxt->input->cur && ctxt->input->cur >= ctxt->input->end;
    const bool oracleAccepted = ctxt->wellFormed != 0 && readWhole;
    xmlFreeParserCtxt(ctxt);
    const std::string encoding = DeclaredEncoding(bytes);

    if (!oracleAccepted)
    {
        if (accepted)
            Finding("the reader accepts what libxml2 refuses", bytes);
        return 0;
    }
    // What the reader refuses on purpose.
    const bool refusedOnPurpose = oracle.entities || (!encoding.empty() && !ReadsEncoding(encoding)) ||
                                  oracle.maxDepth > CKxXMLParser::MaxDepth;
    if (refusedOnPurpose)
    {
        if (accepted)
            Finding("the reader accepts entities, an encoding it does not read, or depth beyond its bound", bytes);
        return 0;
    }
    // With an external subset libxml2 keeps a reference to an undeclared
    // entity in a value as it stands; the reader refuses it.
    if (!accepted && oracle.externalSubset && parser.HasBadReference())
        return 0;
    if (!accepted)
        Finding("the reader refuses what libxml2 reads: " + std::string(parser.GetErrorText().utf8_str()), bytes);
    Events theirs = oracle.events;
    Events mine = ours.events;
    if (oracle.attributeDeclarations)
    {
        std::transform(theirs.begin(), theirs.end(), theirs.begin(), Collapsed);
        std::transform(mine.begin(), mine.end(), mine.begin(), Collapsed);
    }
    if (mine != theirs)
    {
        std::string diff;
        for (size_t i = 0; i < std::max(mine.size(), theirs.size()); ++i)
        {
            const std::string a = i < mine.size() ? mine[i] : "(none)";
            const std::string b = i < theirs.size() ? theirs[i] : "(none)";
            if (a != b)
            {
                diff = "event " + std::to_string(i) + ": reader " + a + " / libxml2 " + b;
                break;
            }
        }
        Finding("the readers differ, " + diff, bytes);
    }
    return 0;
}
