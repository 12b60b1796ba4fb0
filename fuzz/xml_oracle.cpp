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
// Windows-1252 (UCS-4 and EBCDIC among them), a declaration naming an 8-bit
// encoding in a UTF-16 document (XML asks it to name the encoding the
// document is written in; libxml2 passes over it), and elements nested
// deeper than the reader's bound.
//
// libxml2 reads the XML declaration as the fifth edition of XML 1.0 does
// (any version "1." and digits is read as 1.0), but names by the character
// classes of the earlier editions, as the program's XML library reads them:
// a name holding a character that only the fifth edition allows is refused
// by both. libxml2 takes a version "1." without digits; the reader refuses
// it, as XML does, "<!DOCTYPE" followed by the name without a blank, an
// internal subset after the declaration's ">", and UTF-16 with a last byte
// that makes no unit (libxml2 drops it).
//
// An attribute declared with a default value that a tag leaves out comes
// with that value, as XML asks of every reader that reads the declaration;
// libxml2's SAX1 interface hands over only what the tag gives, so the
// oracle adds it here.
//
// An attribute declared of a type other than CDATA has its value
// normalised (blanks at its ends dropped, runs of blanks made one), as XML
// asks of every reader that reads the declaration; libxml2's SAX1 interface
// hands it over unnormalised, so the oracle normalises it here. A
// declaration after a reference to a parameter entity (which neither
// reader loads) is not read, unless the document is standalone, where a
// reference to a parameter entity nowhere declared refuses the document.
#include "FuzzSupport.h"

#include "core/xml/KxXMLParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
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
    // A reference to a parameter entity came in the document type
    // declaration: later declarations are not read (unless standalone).
    bool parameterReference = false;
    // "<!DOCTYPE" without a blank before the name, or an internal subset
    // after the declaration's ">" ("<!DOCTYPE a>[...]>"): libxml2 reads both.
    bool doctypeWithoutBlank = false;
    bool subsetAfterEnd = false;
    // Element and attribute name to what the binding (first) declaration
    // says: whether it makes it CDATA, and the default value it gives (the
    // program's reader supplies it where a tag leaves the attribute out;
    // libxml2's SAX1 interface hands over only what the tag gives).
    struct Declared
    {
        bool cdata = true;
        bool hasDefault = false;
        std::string value;
    };
    std::map<std::pair<std::string, std::string>, Declared> declared;
};

Oracle* OracleOf(void* ctx) { return static_cast<Oracle*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

// A value of a type other than CDATA: blanks at its ends dropped, runs of
// blanks made one (other white space, from character references, stays).
std::string Tokenized(const std::string& value)
{
    std::string out;
    for (char c : value)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void OnStart(void* ctx, const xmlChar* name, const xmlChar** atts)
{
    Oracle* o = OracleOf(ctx);
    const std::string element = reinterpret_cast<const char*>(name);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (size_t i = 0; atts && atts[i]; i += 2)
    {
        const std::string attribute = reinterpret_cast<const char*>(atts[i]);
        std::string value = atts[i + 1] ? reinterpret_cast<const char*>(atts[i + 1]) : "";
        const auto declared = o->declared.find({element, attribute});
        if (declared != o->declared.end() && !declared->second.cdata)
            value = Tokenized(value);
        attributes.emplace_back(attribute, std::move(value));
    }
    // The declared defaults of the attributes the tag leaves out.
    for (auto it = o->declared.lower_bound({element, std::string()});
         it != o->declared.end() && it->first.first == element; ++it)
    {
        const auto given = [&](const auto& a) { return a.first == it->first.second; };
        if (it->second.hasDefault && std::none_of(attributes.begin(), attributes.end(), given))
            attributes.emplace_back(it->first.second,
                                    it->second.cdata ? it->second.value : Tokenized(it->second.value));
    }
    o->events.push_back(StartEvent(element, std::move(attributes)));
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
    // The declaration's start, as far as libxml2 still holds the input.
    const xmlParserInputPtr input = static_cast<xmlParserCtxtPtr>(ctx)->input;
    if (!input || !input->base || !input->cur || input->cur < input->base)
        return;
    // libxml2 stands on the declaration's "[" or ">" here; after the ">" it
    // reads a "[" that follows at once as the internal subset.
    if (input->end && input->cur + 1 < input->end && input->cur[0] == '>' && input->cur[1] == '[')
        OracleOf(ctx)->subsetAfterEnd = true;
    const std::string read(reinterpret_cast<const char*>(input->base), static_cast<size_t>(input->cur - input->base));
    const size_t at = read.rfind("<!DOCTYPE");
    if (at != std::string::npos && at + 9 < read.size() && !std::strchr(" \t\r\n", read[at + 9]))
        OracleOf(ctx)->doctypeWithoutBlank = true;
}

void OnAttributeDeclaration(void* ctx, const xmlChar* element, const xmlChar* attribute, int type, int def,
                            const xmlChar* defaultValue, xmlEnumerationPtr tree)
{
    Oracle* o = OracleOf(ctx);
    if (!o->parameterReference || static_cast<xmlParserCtxtPtr>(ctx)->standalone == 1)
    {
        Oracle::Declared declared;
        declared.cdata = type == XML_ATTRIBUTE_CDATA;
        declared.hasDefault = defaultValue && (def == XML_ATTRIBUTE_NONE || def == XML_ATTRIBUTE_FIXED);
        if (declared.hasDefault)
            declared.value = reinterpret_cast<const char*>(defaultValue);
        o->declared.emplace(std::make_pair(std::string(reinterpret_cast<const char*>(element)),
                                           std::string(reinterpret_cast<const char*>(attribute))),
                            std::move(declared));
    }
    if (tree)
        xmlFreeEnumeration(tree);
}

// No parameter entity is declared to either reader. A reference to one
// nowhere declared makes the document not well-formed only where it is
// standalone; libxml2 refuses the first such reference in an internal
// subset without an external one as well, though the document then holds a
// reference to a parameter entity.
xmlEntityPtr OnParameterEntity(void* ctx, const xmlChar*)
{
    OracleOf(ctx)->parameterReference = true;
    xmlParserCtxtPtr ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (ctxt->standalone != 1)
        ctxt->hasPErefs = 1;
    return nullptr;
}

// After the XML declaration: names by the earlier editions' classes.
void OnStartDocument(void* ctx) { static_cast<xmlParserCtxtPtr>(ctx)->options |= XML_PARSE_OLD10; }

// "1." and at least one digit.
bool IsVersion(const xmlChar* version)
{
    const std::string v = version ? reinterpret_cast<const char*>(version) : "";
    return v.size() >= 3 && v.compare(0, 2, "1.") == 0 &&
           std::all_of(v.begin() + 2, v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Quiet(void*, const char*, ...) {}

bool ReadsEncoding(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const char* known :
         {"UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "US-ASCII", "WINDOWS-1252", "CP1252"})
        if (name == known)
            return true;
    return false;
}

// The encoding the XML declaration names (in 8-bit text or in UTF-16),
// empty when it names none.
std::string DeclaredEncoding(const std::string& bytes)
{
    // UTF-16 is read unit by unit, by the byte order its mark or its first
    // character shows; a unit outside ASCII is no character of the
    // declaration's names (a CJK character whose low byte is an "l" does
    // not make "<?xml").
    const std::string start = bytes.substr(0, 800);
    const bool bigEndian = start.compare(0, 2, "\xFE\xFF") == 0 || start.compare(0, 2, std::string("\0<", 2)) == 0;
    const bool littleEndian = start.compare(0, 2, "\xFF\xFE") == 0 || start.compare(0, 2, std::string("<\0", 2)) == 0;
    std::string head;
    if (bigEndian || littleEndian)
    {
        for (size_t i = 0; i + 1 < start.size(); i += 2)
        {
            const unsigned char high = start[bigEndian ? i : i + 1], low = start[bigEndian ? i + 1 : i];
            head += high == 0 && low < 0x80 ? static_cast<char>(low) : '\x80';
        }
        if (head.compare(0, 1, "\x80") == 0)
            head.erase(0, 1);
    }
    else
    {
        head = start.substr(0, 400);
        if (head.compare(0, 3, "\xEF\xBB\xBF") == 0)
            head.erase(0, 3);
    }
    // "<?xml" and a blank; "<?xmlx" begins a processing instruction.
    if (head.compare(0, 5, "<?xml") != 0 || head.size() < 6 || !std::strchr(" \t\r\n", head[5]))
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
    sax.getParameterEntity = OnParameterEntity;
    sax.startDocument = OnStartDocument;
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
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOENT);
    ctxt->sax->initialized = 1;
    xmlParseDocument(ctxt);
    // libxml2 takes a NUL character after the root element for the end of
    // the input and leaves the rest unread; XML refuses it.
    const bool readWhole = ctxt->input && ctxt->input->cur && ctxt->input->cur >= ctxt->input->end;
    // Bytes that are no character of the declared encoding (0x90 in
    // Windows-1252, 0xE4 in US-ASCII) stop libxml2's conversion; after the
    // root element it takes that for the end of the input, though XML
    // refuses such bytes. The conversion then has not taken every byte.
    const xmlParserInputBufferPtr buffer = ctxt->input ? ctxt->input->buf : nullptr;
    const bool convertedWhole = !buffer || !buffer->encoder ||
                                (buffer->error == 0 && buffer->rawconsumed >= static_cast<unsigned long>(bytes.size()));
    const bool oracleAccepted = ctxt->wellFormed != 0 && readWhole && convertedWhole;
    const bool versionRead = IsVersion(ctxt->version);
    // Replacing entities, libxml2 keeps their declarations in a document of
    // its own even where the handlers build none.
    if (ctxt->myDoc)
    {
        xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
    }
    xmlFreeParserCtxt(ctxt);
    const std::string encoding = DeclaredEncoding(bytes);
    // libxml2 drops a last byte of UTF-16 that makes no unit; XML refuses it.
    const bool wide =
        bytes.size() >= 4 &&
        (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
         bytes.compare(0, 4, std::string("<\0?\0", 4)) == 0 || bytes.compare(0, 4, std::string("\0<\0?", 4)) == 0);
    const bool oddUtf16 = wide && bytes.size() % 2 != 0;
    // XML asks the declaration to name the encoding the document is written
    // in; libxml2 passes over an 8-bit encoding named in UTF-16.
    std::string upper = encoding;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const bool misnamed = wide && !encoding.empty() && upper.compare(0, 6, "UTF-16") != 0;
    // UCS-4 in any byte order and EBCDIC, known by the first four bytes.
    bool ucs4OrEbcdic = false;
    for (const char* start : {"\0\0\0<", "<\0\0\0", "\0\0<\0", "\0<\0\0", "\0\0\xFE\xFF", "\xFF\xFE\0\0",
                              "\0\0\xFF\xFE", "\xFE\xFF\0\0", "\x4C\x6F\xA7\x94"})
        ucs4OrEbcdic = ucs4OrEbcdic || (bytes.size() >= 4 && bytes.compare(0, 4, std::string(start, 4)) == 0);

    if (!oracleAccepted)
    {
        if (accepted)
            Finding("the reader accepts what libxml2 refuses", bytes);
        return 0;
    }
    // What the reader refuses on purpose.
    const bool refusedOnPurpose = !versionRead || oracle.doctypeWithoutBlank || oracle.subsetAfterEnd || oddUtf16 ||
                                  oracle.entities || (!encoding.empty() && !ReadsEncoding(encoding)) || misnamed ||
                                  ucs4OrEbcdic || oracle.maxDepth > CKxXMLParser::MaxDepth;
    if (refusedOnPurpose)
    {
        if (accepted)
            Finding("the reader accepts entities, an encoding it does not read or one the declaration misnames, "
                    "depth beyond its bound, a version that is not 1. and digits, a document type declaration without "
                    "a blank after DOCTYPE or with its internal subset after its end, or UTF-16 with a byte left over",
                    bytes);
        return 0;
    }
    // With an external subset libxml2 keeps a reference to an undeclared
    // entity in a value as it stands; the reader refuses it.
    if (!accepted && oracle.externalSubset && parser.HasBadReference())
        return 0;
    if (!accepted)
        Finding("the reader refuses what libxml2 reads: " + std::string(parser.GetErrorText().utf8_str()), bytes);
    const Events& theirs = oracle.events;
    const Events& mine = ours.events;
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
