#include "core/base/KxProgress.h"
#include "core/xml/KxXMLFile.h"
#include "core/xml/KxXMLParser.h"
#include "core/text/Translator.h"
#include "platform/Ansi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace {
wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Writes every event into one log line per event: S(name a="v" ...) for a
// start with its decoded attributes, E(name)=text for an end.
class Recorder : public IKxXMLParserObserver
{
public:
    explicit Recorder(std::string tag = "") : m_tag(std::move(tag)) {}
    std::vector<std::string>* log = nullptr;
    std::string refuseStart;
    std::string refuseEnd;
    Recorder* handItemsTo = nullptr;

    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override
    {
        std::string line = m_tag + "S(" + name;
        for (const char* a : {"a", "b", "id", "v"})
        {
            CString value;
            if (parser->GetAttribute(a, value))
                line += std::string(" ") + a + "=\"" + std::string(value.utf8_str()) + "\"";
        }
        log->push_back(line + ")");
        if (handItemsTo && name == "item")
            parser->SetObserver(handItemsTo);
        return name != refuseStart;
    }

    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override
    {
        CString text;
        parser->GetText(text);
        log->push_back(m_tag + "E(" + name + ")=" + std::string(text.utf8_str()));
        return name != refuseEnd;
    }

private:
    std::string m_tag;
};

struct ParseRun
{
    std::vector<std::string> log;
    Recorder root;
    CKxXMLParser parser{&root};
    ParseRun() { root.log = &log; }
};

class ProgressLog : public IKxProgress
{
public:
    std::vector<int> positions;
    void SetText(const CString&) override {}
    void SetStatus(const CString&, int) override {}
    void SetPos(int percent) override { positions.push_back(percent); }
    void SetRange(int, int, bool) override {}
    bool IsRunning() override { return true; }
    int MessageBox(const CString&, UINT, UINT) override { return 0; }
};
} // namespace

TEST(XmlParser, WriterDocumentsComeBackInBothEncodings)
{
    const wxString values[] = {
        W("\xC3\xA4"), // U+00E4
        W("\xE2\x82\xAC"), // euro sign
        W("\xF0\x9F\x98\x80 and \xF0\x9F\x9B\xA9"), // above U+FFFF
        "a&b<c>d\"e'f",
        "tab\there",
        "line1\r\nline2", // written as references, so the line survives whole
        W("\xC2\xA0x\xC2\x85"),
    };
    for (int encoding : {0, 1})
    {
        TempDir dir;
        const std::string path = dir.File("doc.xml");
        {
            CKxXMLFile xml(encoding, false, encoding == 0 ? 0 : 3);
            ASSERT_TRUE(xml.Open(path));
            xml.StartElement("root");
            for (const wxString& v : values)
                xml.WriteElementWithOneAttr("item", v, "v", v);
            ASSERT_TRUE(xml.Close());
        }
        ParseRun run;
        ASSERT_TRUE(run.parser.ParseFile(path)) << encoding;
        EXPECT_EQ(run.parser.GetEncoding(), encoding);
        std::vector<std::string> expected{"S(root)"};
        for (const wxString& v : values)
        {
            std::string u(v.utf8_str());
            expected.push_back("S(item v=\"" + u + "\")");
            expected.push_back("E(item)=" + u);
        }
        expected.push_back("E(root)=");
        EXPECT_EQ(run.log, expected) << "encoding " << encoding;
    }
}

TEST(XmlParser, DeclarationChoosesTheEncoding)
{
    TempDir dir;
    struct Case
    {
        std::string declaration;
        std::string expected;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>", "\xC3\x83\xC2\xA4"}, // C3 A4 read as two characters
        {"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", "\xC3\x83\xC2\xA4"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", "\xC3\xA4"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?>", "\xC3\x83\xC2\xA4"}, // single quotes, as XML allows
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "\xC3\x83\xC2\xA4"},
        {"", "\xC3\xA4"}, // files default to UTF-8
        // An encoding the reader does not read refuses the file, by name.
        {"<?xml version=\"1.0\" encoding=\"windows-1250\" ?>", ""},
        {"<?xml version=\"1.0\" encoding=\"x-unknown\" ?>", ""},
    };
    for (const Case& c : cases)
    {
        WriteBytes(dir.File("d.xml"), c.declaration + "\n<a>\xC3\xA4</a>");
        ParseRun run;
        if (c.expected.empty())
        {
            EXPECT_FALSE(run.parser.ParseFile(dir.File("d.xml"))) << c.declaration;
            EXPECT_TRUE(run.log.empty()) << c.declaration;
            EXPECT_TRUE(run.parser.GetErrorText().StartsWith(W("Zeile 1: die Kodierung \xE2\x80\x9E")))
                << run.parser.GetErrorText();
            continue;
        }
        ASSERT_TRUE(run.parser.ParseFile(dir.File("d.xml"))) << c.declaration << run.parser.GetErrorText();
        EXPECT_EQ(run.log, (std::vector<std::string>{"S(a)", "E(a)=" + c.expected})) << c.declaration;
    }

    // A wide string is taken in the ANSI code page: 8-bit characters, the
    // euro sign included, come back as they were; others become "?".
    ParseRun run;
    ASSERT_TRUE(run.parser.ParseString(W("<a v=\"\xE2\x82\xAC\">\xC3\xA4\xC5\x81</a>")));
    EXPECT_EQ(run.log, (std::vector<std::string>{"S(a v=\"\xE2\x82\xAC\")", "E(a)=\xC3\xA4?"}));
    // A document whose bytes were widened one by one decodes by its declaration.
    ParseRun utf8;
    ASSERT_TRUE(utf8.parser.ParseString(
        KxFromAnsi("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><a>\xC3\xA4\xF0\x9F\x98\x80</a>")));
    EXPECT_EQ(utf8.log, (std::vector<std::string>{"S(a)", "E(a)=\xC3\xA4\xF0\x9F\x98\x80"}));
    // A processing instruction whose target begins with "xml" names no
    // encoding, whatever it holds.
    ParseRun instruction;
    ASSERT_TRUE(instruction.parser.ParseString(W("<?xmlfoo encoding=\"UTF-8\"?><a>\xC3\xA4</a>")))
        << instruction.parser.GetErrorText();
    EXPECT_EQ(instruction.log, (std::vector<std::string>{"S(a)", "E(a)=\xC3\xA4"}));
}

TEST(XmlParser, TokensCrossingBlockBoundariesAreReadWhole)
{
    // The same events whatever byte of the document lands on a block
    // boundary: tag names, attribute names and values, text, UTF-8 sequences,
    // references, end tags and empty-element tags are all moved across it.
    const std::string body = "<item id=\"42\" a=\"x &amp; \xC3\xA4 y\">text \xE2\x82\xAC &#x1F600; end</item>"
                             "<empty/><item b=\"2\"/><longer_element_name>v</longer_element_name>";
    const std::vector<std::string> expected = {
        "S(root)",
        "S(item a=\"x & \xC3\xA4 y\" id=\"42\")",
        "E(item)=text \xE2\x82\xAC \xF0\x9F\x98\x80 end",
        "S(empty)",
        "E(empty)=",
        "S(item b=\"2\")",
        "E(item)=",
        "S(longer_element_name)",
        "E(longer_element_name)=v",
        "E(root)=",
    };
    TempDir dir;
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<root>";
    for (size_t shift = 0; shift <= body.size() + 2; ++shift)
    {
        // Padding of blanks and line breaks puts byte `shift` of the body
        // right after the first block boundary.
        size_t pad = CKxXMLParser::BlockSize - head.size() - shift;
        std::string padding;
        for (size_t i = 0; i < pad; ++i)
            padding += (i % 50 == 49) ? '\n' : ' ';
        std::string doc = head + padding + body + "\r\n</root>\r\n";
        if (shift < body.size())
        {
            ASSERT_EQ(doc[CKxXMLParser::BlockSize], body[shift]);
        }
        WriteBytes(dir.File("b.xml"), doc);
        ParseRun file;
        ASSERT_TRUE(file.parser.ParseFile(dir.File("b.xml"))) << shift;
        EXPECT_EQ(file.log, expected) << "boundary at body byte " << shift;

        ParseRun whole;
        ASSERT_TRUE(whole.parser.ParseString(KxFromAnsi(doc)));
        EXPECT_EQ(whole.log, expected);
    }
}

TEST(XmlParser, LongTokensSpanManyBlocks)
{
    TempDir dir;
    std::string value(3 * CKxXMLParser::BlockSize + 17, 'v');
    std::string text(5 * CKxXMLParser::BlockSize, 't');
    std::string name(CKxXMLParser::BlockSize + 5, 'n');
    WriteBytes(dir.File("l.xml"), "<r><" + name + " v=\"" + value + "\">" + text + "</" + name + "></r>");
    ParseRun run;
    ASSERT_TRUE(run.parser.ParseFile(dir.File("l.xml")));
    EXPECT_EQ(run.log, (std::vector<std::string>{"S(r)", "S(" + name + " v=\"" + value + "\")",
                                                 "E(" + name + ")=" + text, "E(r)="}));
}

namespace {
// Raw text of about `bytes` bytes for a value or a text, and what it reads
// as: numbered words, so a piece lost or read twice shows, with two-byte
// and three-byte UTF-8 characters, references and (where asked) line breaks
// among them.
struct LongText
{
    std::string raw, read;
};
LongText MakeLongText(size_t bytes, const char* lineBreak)
{
    LongText t;
    for (size_t i = 0; t.raw.size() < bytes; ++i)
    {
        std::string word =
            "w" + std::to_string(i) + (i % 7 == 0 ? " \xC3\xA4" : "") + (i % 13 == 0 ? " \xE2\x82\xAC" : "");
        t.raw += word;
        t.read += word;
        if (i % 11 == 0)
            t.raw += " &amp; &#x41;", t.read += " & A";
        if (*lineBreak && i % 97 == 0)
            t.raw += lineBreak, t.read += *lineBreak == '\n' ? "\n" : " ";
        t.raw += ' ';
        t.read += ' ';
    }
    return t;
}

// Where in the first difference of two long strings.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    const size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    if (at == a.size() && a.size() == b.size())
        return "same";
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at) + ": \"" + a.substr(at, 40) + "\" / \"" + b.substr(at, 40) + "\"";
}
} // namespace

// Start tags and texts many times longer than a block, one after another:
// every value and every text comes back byte for byte, and a refusal after
// them (or inside them) names the line it stands on.
TEST(XmlParser, TokensOverHundredsOfBlocksAreReadExactly)
{
    const LongText first = MakeLongText(300000, ""), second = MakeLongText(70000, "");
    const LongText text = MakeLongText(200000, "\n");
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n<item v=\"" + first.raw + "\">" +
                            text.raw + "</item>\n<item v=\"" + second.raw + "\"/>\n<after id=\"7\"/>\n</r>\n";
    struct Reader : IKxXMLParserObserver
    {
        std::vector<std::string> events;
        bool OnStartElement(CKxXMLParser* parser, const std::string& name) override
        {
            CString value;
            parser->GetWholeAttribute("v", value);
            events.push_back("S(" + name + ")" + std::string(value.utf8_str()));
            return true;
        }
        bool OnEndElement(CKxXMLParser* parser, const std::string& name) override
        {
            CString value;
            parser->GetWholeText(value);
            events.push_back("E(" + name + ")" + std::string(value.utf8_str()));
            return true;
        }
    };
    const std::vector<std::string> expected = {
        "S(r)",     "S(item)" + first.read, "E(item)" + text.read, "S(item)" + second.read, "E(item)", "S(after)",
        "E(after)", "E(r)\n\n\n\n",
    };
    TempDir dir;
    WriteBytes(dir.File("long.xml"), doc);
    for (bool fromFile : {true, false})
    {
        Reader reader;
        CKxXMLParser parser(&reader);
        EXPECT_TRUE(fromFile ? parser.ParseFile(dir.File("long.xml")) : parser.ParseBytes(doc))
            << parser.GetErrorText();
        EXPECT_EQ(reader.events.size(), expected.size()) << fromFile;
        for (size_t i = 0; i < std::min(expected.size(), reader.events.size()); ++i)
            EXPECT_TRUE(reader.events[i] == expected[i])
                << "event " << i << (fromFile ? " from the file: " : " from bytes: ")
                << FirstDifference(reader.events[i], expected[i]);
    }

    // A value over many lines, then a fault; the line counted from the
    // document itself.
    const LongText lines = MakeLongText(300000, "\r\n");
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n<item v=\"" + lines.raw + "\">" + text.raw + "</item>\n";
    auto lineAt = [](const std::string& d, size_t at) {
        return 1 + std::count(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    };
    struct Case
    {
        const char* what;
        std::string doc;
        size_t fault; // the byte whose line the refusal names
        const char* says; // after "Zeile <line>"
    };
    const std::string duplicate = head + "<bad a=\"1\"\n a=\"2\"/>\n</r>\n";
    const std::string reference = head + "<t v=\"" + lines.raw + "&bogus;\"/>\n</r>\n";
    const std::string cut = head.substr(0, head.size() / 2);
    const Case cases[] = {
        {"a duplicate attribute", duplicate, duplicate.find("a=\"2\""),
         ", Element \xE2\x80\x9E"
         "bad\xE2\x80\x9C: das Attribut \xE2\x80\x9E"
         "a\xE2\x80\x9C steht zweimal"},
        {"a bad reference at the end of a long value", reference, reference.find("&bogus;"),
         ", Attribut \xE2\x80\x9Ev\xE2\x80\x9C des Elements \xE2\x80\x9Et\xE2\x80\x9C"},
        {"the end inside the long value", cut, cut.find("<item"), ""},
        {"the end inside the text after it", head.substr(0, head.size() - 100), head.size() - 100,
         ": das Dokument endet, bevor das Element \xE2\x80\x9Eitem\xE2\x80\x9C geschlossen ist"},
    };
    for (const Case& c : cases)
    {
        WriteBytes(dir.File("bad.xml"), c.doc);
        const wxString says =
            wxString::Format("Zeile %lld", static_cast<long long>(lineAt(c.doc, c.fault))) + W(c.says);
        for (bool fromFile : {true, false})
        {
            ParseRun run;
            EXPECT_FALSE(fromFile ? run.parser.ParseFile(dir.File("bad.xml")) : run.parser.ParseBytes(c.doc)) << c.what;
            const wxString error = run.parser.GetErrorText();
            EXPECT_TRUE(error.StartsWith(says) && !wxIsdigit(error[says.length()]))
                << c.what << (fromFile ? " from the file: " : " from bytes: ") << error << " (expected " << says << ")";
        }
    }
}

// The work of reading a huge attribute, counted rather than timed: the
// library reads each byte a few times at most, however long the value, from
// a file as from bytes.
TEST(XmlParser, AHugeAttributeIsReadInWorkLinearInItsLength)
{
    TempDir dir;
    double perByte[2] = {};
    for (size_t mb : {2, 4})
    {
        std::string value;
        for (size_t i = 0; value.size() < mb * 1024 * 1024; ++i)
            value += "Platzrunde " + std::to_string(i) + " mit B\xC3\xB6" "en &amp; Querwind; ";
        const std::string doc = "<?xml version=\"1.0\"?>\n<r>\n<item v=\"" + value + "\"><date>2024-03-05</date></item>\n"
                                "<item v=\"x\"/>\n</r>\n";
        WriteBytes(dir.File("huge.xml"), doc);
        for (bool fromFile : {true, false})
        {
            ParseRun run;
            ASSERT_TRUE(fromFile ? run.parser.ParseFile(dir.File("huge.xml")) : run.parser.ParseBytes(doc))
                << run.parser.GetErrorText();
            ASSERT_EQ(run.log.size(), 8u);
            const double scanned = static_cast<double>(run.parser.GetBytesScanned());
            EXPECT_GE(scanned, static_cast<double>(doc.size()));
            EXPECT_LE(scanned, 4.0 * static_cast<double>(doc.size())) << mb << " MB, from the file: " << fromFile;
            // A piece per doubling of the value's length, not a piece per block.
            EXPECT_LE(run.parser.GetPiecesFed(), 40u) << mb << " MB, from the file: " << fromFile;
            perByte[mb == 4] = scanned / static_cast<double>(doc.size());
        }
    }
    // Twice the length, not twice the work per byte.
    EXPECT_LE(perByte[1], perByte[0] * 1.5);
}

TEST(XmlParser, TextAndRoutingRules)
{
    ParseRun run;
    Recorder child("child:");
    child.log = &run.log;
    run.root.handItemsTo = &child;
    ASSERT_TRUE(run.parser.ParseString("<list>\r\n"
                                       "  <a>line1\r\n  line2\r\n  </a>\r\n"
                                       "  <item id=\"1\"><sub>x</sub><br/></item>\r\n"
                                       "  <b/>\r\n"
                                       "  <c v=\"1\"/>\r\n"
                                       "  <d> \t </d>\r\n"
                                       "</list>"));
    EXPECT_EQ(run.log, (std::vector<std::string>{
                           "S(list)",
                           "S(a)",
                           "E(a)=line1\n  line2", // every line, CR LF read as LF
                           "S(item id=\"1\")",
                           "child:S(sub)",
                           "child:E(sub)=x",
                           "child:S(br)",
                           "child:E(br)=",
                           "child:E(item)=",
                           "S(b)", // written either way, an empty element starts and ends
                           "E(b)=",
                           "S(c v=\"1\")",
                           "E(c)=",
                           "S(d)",
                           "E(d)=", // blanks alone are trimmed away
                           "E(list)=",
                       }));

    // A closing tag with nothing open is not well-formed: refused, unheard.
    ParseRun stray;
    EXPECT_FALSE(stray.parser.ParseString("</x><a></a>"));
    EXPECT_TRUE(stray.log.empty());
}

TEST(XmlParser, TypedTextUsesTheRawBytes)
{
    struct Obs : IKxXMLParserObserver
    {
        CString text;
        bool intOk = true;
        bool OnEndElement(CKxXMLParser* p, const std::string&) override
        {
            int v = -1;
            p->GetText(text);
            intOk = p->GetTextInt(v, false);
            return true;
        }
    } obs;
    CKxXMLParser parser(&obs);
    ASSERT_TRUE(parser.ParseString("<n> 5 </n>"));
    EXPECT_EQ(obs.text, "5");
    EXPECT_FALSE(obs.intOk); // a blank after a digit
}

TEST(XmlParser, RefusalsGiveTheParserErrorText)
{
    ParseRun start;
    start.root.refuseStart = "item";
    EXPECT_FALSE(start.parser.ParseString("<r><item b=\"2\" a=\"1\">x</item></r>"));
    EXPECT_EQ(start.parser.GetErrorText(), "Parser Error: Open Tag: item, a=\"1\" b=\"2\"");
    EXPECT_EQ(start.log.size(), 2u); // stopped at once

    ParseRun end;
    end.root.refuseEnd = "item";
    EXPECT_FALSE(end.parser.ParseString(W("<r><item>h\xC3\xA4llo</item></r>")));
    EXPECT_EQ(end.parser.GetErrorText(), W("Parser Error: Close Tag: item, h\xC3\xA4llo"));

    ParseRun plain;
    plain.root.refuseStart = "item";
    EXPECT_FALSE(plain.parser.ParseString("<item>"));
    EXPECT_EQ(plain.parser.GetErrorText(), "Parser Error: Open Tag: item");

    // The error text stays readable; a missing file leaves it as it was.
    EXPECT_FALSE(plain.parser.ParseFile("/nonexistent/quillaven.xml"));
    EXPECT_EQ(plain.parser.GetErrorText(), "Parser Error: Open Tag: item");
    plain.parser.SetErrorText(5638u);
    EXPECT_EQ(plain.parser.GetErrorText(), "Parser Error: %1");
}

TEST(XmlParser, BadTextStopsTheParseBeforeAnyObserverAndIsNamedShortened)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>";
    struct Case
    {
        const char* what;
        std::string body;
    } bad[] = {
        {"bytes that are no UTF-8", "<item>a\xC3\x28</item>"},
        {"an overlong form", "<item>\xC0\xAF</item>"},
        {"a surrogate half", "<item>\xED\xA0\x80</item>"},
        {"a control character", "<item>a\x01z</item>"},
        {"a NUL byte", std::string("<item>a") + '\0' + "z</item>"},
        {"in an attribute", "<item a=\"x\x02y\">ok</item>"},
    };
    for (const Case& c : bad)
    {
        ParseRun run;
        run.parser.SetRefuseBadText(true);
        EXPECT_FALSE(run.parser.ParseBytes(head + c.body + "</r>")) << c.what;
        // In the program's language (German here).
        EXPECT_NE(wxNOT_FOUND, run.parser.GetErrorText().Find(W("\"item\" enth\xC3\xA4lt Zeichen, die kein Text sind")))
            << c.what << ": " << run.parser.GetErrorText();
        // The observer never hears of the element's bad part.
        const char* unseen = c.body.find(" a=") != std::string::npos ? "S(item" : "E(item";
        for (const std::string& line : run.log)
            EXPECT_NE(line.rfind(unseen, 0), 0u) << c.what << ": the observer saw " << line;
    }
    // Tabs, line breaks, DEL, the C1 controls and every character of the
    // world are text; without the refusal bytes that are no UTF-8 make the
    // document not well-formed.
    ParseRun clean;
    clean.parser.SetRefuseBadText(true);
    EXPECT_TRUE(clean.parser.ParseBytes(head + "<item a=\"\xC5\x8Ctake\">x\ty\r\nz \xF0\x9D\x84\x9E \xC2\x85\x7F</item></r>"))
        << clean.parser.GetErrorText();
    ParseRun mislabelled;
    EXPECT_FALSE(mislabelled.parser.ParseBytes(head + "\n<item>a\xE4</item></r>"));
    EXPECT_TRUE(mislabelled.parser.IsNotWellFormed());
    EXPECT_TRUE(mislabelled.parser.GetErrorText().StartsWith(W("Zeile 2, Element \xE2\x80\x9Eitem\xE2\x80\x9C: hier stehen Bytes")))
        << mislabelled.parser.GetErrorText();

    // A refusal quotes a long value shortened.
    ParseRun longText;
    longText.root.refuseEnd = "item";
    EXPECT_FALSE(longText.parser.ParseBytes(head + "<item>" + std::string(100000, 'x') + "</item></r>"));
    EXPECT_LT(longText.parser.GetErrorText().length(), 200u);
    EXPECT_NE(wxNOT_FOUND, longText.parser.GetErrorText().Find(std::string(80, 'x')));
}

// What is not well-formed is refused before any observer hears of the
// faulty part, naming the line and what is wrong (German here).
TEST(XmlParser, MalformedDocumentsAreRefusedByName)
{
    std::string deep;
    for (size_t i = 0; i <= CKxXMLParser::MaxDepth; ++i)
        deep += "<a>";
    struct Case
    {
        const char* what;
        std::string doc;
        const char* says; // the error text begins so
    };
    const Case cases[] = {
        {"an end tag that does not match", "<r>\n<a></b></r>", "Zeile 2: das End-Tag schlie\xC3\x9Ft nicht das offene Element \xE2\x80\x9E" "a"},
        {"an unclosed element", "<r>\n<a></r>", "Zeile 2: das End-Tag"},
        {"an unclosed root", "<r>\n<a/>", "Zeile 2: das Dokument endet, bevor das Element \xE2\x80\x9Er\xE2\x80\x9C geschlossen ist"},
        {"no element at all", "<?xml version=\"1.0\"?>\n", "Zeile 2: das Dokument enth\xC3\xA4lt kein Element"},
        {"a / not followed by >", "<a/ >", "Zeile 1"},
        {"ends inside a tag", "<r>\n<a b=\"unterminated></a>", "Zeile 2"},
        {"a duplicate attribute", "<r>\n<item id=\"1\" id=\"2\">x</item></r>",
         "Zeile 2, Element \xE2\x80\x9Eitem\xE2\x80\x9C: das Attribut \xE2\x80\x9Eid\xE2\x80\x9C steht zweimal"},
        {"the same attribute in both quotes", "<r><item id='1' id=\"1\"/></r>", "Zeile 1, Element \xE2\x80\x9Eitem\xE2\x80\x9C: das Attribut"},
        {"< in a value", "<r>\n\n<item a=\"x<y\"/></r>",
         "Zeile 3, Element \xE2\x80\x9Eitem\xE2\x80\x9C: im Wert des Attributs \xE2\x80\x9E" "a\xE2\x80\x9C steht ein \xE2\x80\x9E<"},
        {"]]> in text", "<r>\n<note>a]]>b</note></r>", "Zeile 2, Element \xE2\x80\x9Enote\xE2\x80\x9C: im Text steht \xE2\x80\x9E]]>"},
        {"a second root after the first", "<quillaven uuid=\"x\"/>\n<quillaven uuid=\"y\"/>",
         "Zeile 2: nach dem Ende des Wurzelelements steht weiterer Inhalt"},
        {"text after the root", "<r/>\nx", "Zeile 2: nach dem Ende des Wurzelelements"},
        {"a control byte", "<r>\n<a>x\x01</a></r>", "Zeile 2, Element \xE2\x80\x9E" "a\xE2\x80\x9C: hier stehen Bytes"},
        {"an XML declaration not at the start", "\n<?xml version=\"1.0\"?><r/>", "Zeile 2: eine XML-Deklaration steht nicht am Anfang"},
        {"nested too deep", deep,
         "Zeile 1, Element \xE2\x80\x9E" "a\xE2\x80\x9C: die Elemente sind tiefer als 2048 Ebenen verschachtelt"},
        // UTF-16 is known without its byte-order mark only by a declaration.
        {"UTF-16 (low byte first) with neither mark nor declaration",
         std::string("<\0r\0>\0x\0\n\0<\0/\0r\0>\0", 18),
         "Zeile 1: das Dokument ist in UTF-16 geschrieben, beginnt aber weder mit einer Byte-Reihenfolge-Markierung"},
        {"UTF-16 (high byte first) with neither mark nor declaration",
         std::string("\0<\0r\0/\0>", 8), "Zeile 1: das Dokument ist in UTF-16"},
        {"UTF-16 beginning with a comment, without the mark",
         std::string("<\0!\0-\0-\0-\0-\0>\0<\0r\0/\0>\0", 22), "Zeile 1: das Dokument ist in UTF-16"},
        // A declaration names the encoding the document is written in.
        {"UTF-16 declared as UTF-8",
         std::string("\xFE\xFF\0<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0'\0\x31\0.\0\x30\0'\0 \0e\0n\0c\0o\0d\0i\0n\0g"
                     "\0=\0'\0U\0T\0F\0-\0\x38\0'\0?\0>\0<\0r\0/\0>", 86),
         "Zeile 1: die XML-Deklaration nennt die Kodierung \xE2\x80\x9EUTF-8\xE2\x80\x9C, geschrieben ist das Dokument "
         "aber in UTF-16"},
        {"8-bit text declared as UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r/>",
         "Zeile 1: die XML-Deklaration nennt die Kodierung \xE2\x80\x9EUTF-16\xE2\x80\x9C, geschrieben ist das Dokument "
         "aber in UTF-8"},
        {"UCS-4", std::string("\0\0\0<\0\0\0r\0\0\0/\0\0\0>", 16),
         "Zeile 1: die Kodierung \xE2\x80\x9EUCS-4\xE2\x80\x9C kann nicht gelesen werden"},
        {"EBCDIC", "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x6F\x6E",
         "Zeile 1: die Kodierung \xE2\x80\x9E" "EBCDIC\xE2\x80\x9C kann nicht gelesen werden"},
        // In ISO-8859-1 as in every encoding, the ordinal indicators and the
        // micro sign stand in no name.
        {"an ordinal indicator in an attribute's name",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r uu\xAAid=\"u\"/>",
         "Zeile 2: hier steht Markup"},
        {"the micro sign beginning an element's name",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\n<\xB5/></r>", "Zeile 3"},
        {"an ordinal indicator in a processing instruction's target",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<?p\xBA x?><r/>", "Zeile 2: hier steht Markup"},
        {"an ordinal indicator in a declared attribute",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE r [<!ATTLIST r \xAA CDATA #IMPLIED>]><r/>",
         "Zeile 2: hier steht Markup"},
        // No parameter entity is declared; a standalone document may refer
        // to none.
        {"a standalone document referring to a parameter entity",
         "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE r [\n%p;\n]><r/>",
         "Zeile 3: das eigenst\xC3\xA4ndige Dokument (standalone=\"yes\") verweist auf die Parameter-Entit\xC3\xA4t "
         "\xE2\x80\x9Ep\xE2\x80\x9C"},
    };
    for (const Case& c : cases)
    {
        ParseRun run;
        EXPECT_FALSE(run.parser.ParseBytes(c.doc)) << c.what;
        EXPECT_TRUE(run.parser.IsNotWellFormed()) << c.what;
        EXPECT_TRUE(run.parser.GetErrorText().StartsWith(W(c.says))) << c.what << ": " << run.parser.GetErrorText();
        // Read from a wide string, the same.
        ParseRun wide;
        EXPECT_FALSE(wide.parser.ParseString(KxFromAnsi(c.doc))) << c.what;
    }
    // The content after the root is never heard of.
    ParseRun after;
    EXPECT_FALSE(after.parser.ParseBytes("<r a=\"x\"/><r a=\"y\"/>"));
    EXPECT_EQ(after.log, (std::vector<std::string>{"S(r a=\"x\")", "E(r)="}));
    // In English where the program speaks English.
    CTranslator::SetLanguage(CTranslator::English);
    ParseRun english;
    EXPECT_FALSE(english.parser.ParseBytes("<r>\n<a x=\"1\" x=\"2\"/></r>"));
    CTranslator::SetLanguage(CTranslator::German);
    EXPECT_EQ(english.parser.GetErrorText(),
              "Line 2, element \"a\": the attribute \"x\" stands twice in the tag; the document is not well-formed XML.");
    ParseRun empty;
    EXPECT_TRUE(empty.parser.ParseString("")); // nothing to read
    EXPECT_TRUE(empty.log.empty());
}

// Well-formed documents of a kind that is not read are refused for that
// reason, never as documents that are not well-formed; the exchange
// import's reading (bad text refused) names the same reason.
TEST(XmlParser, WellFormedDocumentsThatAreNotReadAreRefusedForThatReason)
{
    const char* notRead = "; solche Dokumente liest das Programm nicht.";
    const char* fifth = "\xE2\x80\x9C (U+20AC), das erst die f\xC3\xBCnfte Ausgabe von XML 1.0 in Namen erlaubt; das "
                        "Programm liest Namen nach der vierten Ausgabe";
    struct Case
    {
        const char* what;
        std::string doc;
        std::string says;
        bool fromString; // read from a wide string (in the ANSI code page)
    };
    const Case cases[] = {
        {"a DOCTYPE declaring entities", "<!DOCTYPE r [\n<!ENTITY e \"x\">\n]><r>&e;</r>",
         std::string("Zeile 2: die Dokumenttypdeklaration erkl\xC3\xA4rt Entit\xC3\xA4ten (das Dokument ist "
                     "wohlgeformt, doch Entit\xC3\xA4ten werden nicht gelesen)") + notRead, false},
        {"a parameter entity declared", "<!DOCTYPE r [<!ENTITY % p \"\">]>\n<r/>",
         std::string("Zeile 1: die Dokumenttypdeklaration erkl\xC3\xA4rt Entit\xC3\xA4ten"), false},
        {"an element's name beginning with a character of the fifth edition", "<r>\n<\xE2\x82\xAC/></r>",
         std::string("Zeile 2, Element \xE2\x80\x9Er\xE2\x80\x9C: ein Name enth\xC3\xA4lt das Zeichen "
                     "\xE2\x80\x9E\xE2\x82\xAC") + fifth + notRead, false},
        {"an attribute's name going on with one",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\n<f a\xE2\x82\xAC=\"1\"/></r>",
         std::string("Zeile 4, Element \xE2\x80\x9E" "f\xE2\x80\x9C: ein Name enth\xC3\xA4lt das Zeichen "
                     "\xE2\x80\x9E\xE2\x82\xAC") + fifth + notRead, false},
        {"a name read from a wide string (Windows-1252)", "<r>\n<f\xE2\x82\xAC/></r>",
         std::string("Zeile 2, Element \xE2\x80\x9E" "f"), true},
    };
    for (const Case& c : cases)
        for (bool refuseBadText : {false, true})
        {
            ParseRun run;
            run.parser.SetRefuseBadText(refuseBadText);
            EXPECT_FALSE(c.fromString ? run.parser.ParseString(W(c.doc.c_str())) : run.parser.ParseBytes(c.doc))
                << c.what;
            const wxString error = run.parser.GetErrorText();
            EXPECT_TRUE(error.StartsWith(W(c.says.c_str()))) << c.what << ": " << error;
            EXPECT_TRUE(error.EndsWith(W(notRead))) << c.what << ": " << error;
            EXPECT_TRUE(run.parser.IsNotRead()) << c.what;
            EXPECT_TRUE(run.parser.GetRefusedElement().empty()) << c.what;
        }
    // Bytes that are no character, and characters no edition allows in a
    // name, stay faults of the document.
    for (const char* doc : {"<r>\n<f\xE2\x82/></r>", "<r>\n<\xE2\x80\xA6/></r>"})
    {
        ParseRun run;
        EXPECT_FALSE(run.parser.ParseBytes(doc));
        EXPECT_FALSE(run.parser.IsNotRead()) << doc;
        EXPECT_TRUE(run.parser.GetErrorText().EndsWith("; das Dokument ist kein wohlgeformtes XML."))
            << run.parser.GetErrorText();
    }
}

// Every well-formed document is read as XML reads it, whoever wrote it.
TEST(XmlParser, ValidMarkupIsReadAsXmlReadsIt)
{
    struct Case
    {
        const char* what;
        std::string doc;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"single-quoted values beside double-quoted ones",
         "<r><f night='30' ifr=\"20\">60</f><g a='say \"hi\"' b=\"it's\"/></r>",
         {"S(r)", "S(f)", "E(f)=60", "S(g a=\"say \"hi\"\" b=\"it's\")", "E(g)=", "E(r)="}},
        {"text broken by a child, a comment, a processing instruction and CDATA",
         "<r><pic>Anna<x/> Pilot</pic><n>t<!--c-->u<?pi x?>v<![CDATA[ & w]]></n></r>",
         {"S(r)", "S(pic)", "S(x)", "E(x)=", "E(pic)=Anna Pilot", "S(n)", "E(n)=tuv & w", "E(r)="}},
        {"comments anywhere and a PI after the root",
         "<!-- a -->\n<r><!-- b --><a>1</a>\n<!-- Fl\xC3\xBCge -->\n<b>2</b></r>\n<!-- c --><?p?>\n",
         {"S(r)", "S(a)", "E(a)=1", "S(b)", "E(b)=2", "E(r)="}},
        {"CDATA", "<r><![CDATA[a < b & c]]></r>", {"S(r)", "E(r)=a < b & c"}},
        {"a DOCTYPE without entities", "<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r>x</r>", {"S(r)", "E(r)=x"}},
        {"blanks around = and before >", "<r ><a id = \"1\"\n>x</a ><b id\t=\t'2' /></r >",
         {"S(r)", "S(a id=\"1\")", "E(a)=x", "S(b id=\"2\")", "E(b)=", "E(r)="}},
        {"UTF-16 with its byte-order mark", std::string("\xFF\xFE<\0r\0>\0\xE4\0\xAC\x20<\0/\0r\0>\0", 20),
         {"S(r)", "E(r)=\xC3\xA4\xE2\x82\xAC"}},
        {"UTF-16 (low byte first) without its mark, beginning with a declaration",
         std::string("<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0'\0\x31\0.\0\x30\0'\0?\0>\0<\0r\0>\0\xE4\0<\0/\0r\0>\0", 58),
         {"S(r)", "E(r)=\xC3\xA4"}},
        {"UTF-16 (high byte first) without its mark, beginning with a declaration",
         std::string("\0<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0'\0\x31\0.\0\x30\0'\0?\0>\0<\0r\0/\0>", 50),
         {"S(r)", "E(r)="}},
        {"a version 1.x, read as 1.0", "<?xml version=\"1.4\"?><r/>", {"S(r)", "E(r)="}},
        {"a reference to a parameter entity in a document that is not standalone",
         "<!DOCTYPE r [%p;]><r/>", {"S(r)", "E(r)="}},
        {"default values declared for attributes a tag leaves out",
         "<!DOCTYPE r [\n<!ATTLIST f a CDATA \"2024-05-01\" b (x|y) \"y\" id CDATA #IMPLIED>\n"
         "<!ATTLIST f a CDATA \"later, not binding\">]>\n<r><f/><f a=\"1\" id=\"7\"/><g/></r>",
         {"S(r)", "S(f a=\"2024-05-01\" b=\"y\")", "E(f)=", "S(f a=\"1\" b=\"y\" id=\"7\")", "E(f)=", "S(g)", "E(g)=",
          "E(r)="}},
        {"a single-quoted declaration naming ISO-8859-1",
         "<?xml version='1.0' encoding='ISO-8859-1'?><r a='Fl\xFCgel'>Fl\xFCgel</r>",
         {"S(r a=\"Fl\xC3\xBCgel\")", "E(r)=Fl\xC3\xBCgel"}},
    };
    for (const Case& c : cases)
    {
        ParseRun run;
        EXPECT_TRUE(run.parser.ParseBytes(c.doc)) << c.what << ": " << run.parser.GetErrorText();
        EXPECT_EQ(run.log, c.log) << c.what;
    }
}

TEST(XmlParser, EveryCutOfADocumentFailsAndRandomBytesNeverCrash)
{
    TempDir dir;
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<r a=\"1\">\r\n  <i b=\"&amp;\">"
                            "x\xC3\xA4&#x1F600;</i>\r\n  <e/>\r\n</r>\r\n";
    for (size_t cut = 0; cut < doc.size(); ++cut)
    {
        WriteBytes(dir.File("c.xml"), doc.substr(0, cut));
        ParseRun run;
        bool ok = run.parser.ParseFile(dir.File("c.xml"));
        // Only the whole document.
        EXPECT_EQ(ok, cut >= doc.find("</r>") + 4) << cut;
    }
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 9);
    const char alphabet[] = "<>/=\"& ;#x\n";
    for (int round = 0; round < 300; ++round)
    {
        std::string junk;
        for (int i = 0; i < 3000; ++i)
            junk += pick(gen) < 5 ? alphabet[byte(gen) % 11] : static_cast<char>(byte(gen));
        WriteBytes(dir.File("j.xml"), junk);
        ParseRun run;
        run.parser.ParseFile(dir.File("j.xml"));
        run.parser.ParseString(KxFromAnsi(junk));
    }
}

TEST(XmlParser, DecodeTable)
{
    struct Case
    {
        std::string raw;
        int encoding;
        wxString expected;
    } cases[] = {
        {"&#65;&#x41;&#x0041;&#x041;&#x00041;", 0, "AAAAA"}, // any number of digits
        // A decimal reference gives its character, as a hexadecimal one does.
        {"&#300;", 0, wxString(wxUniChar(300))},
        {"&#8364;", 0, W("\xE2\x82\xAC")},
        {"&#128512;", 0, W("\xF0\x9F\x98\x80")},
        // What is no reference at all stays as it stands; a number that names
        // no character gives what it always gave (the parser refuses a
        // document holding either, unless told to read it loosely).
        {"&#55357;", 0, W("\xEF\xBF\xBD")}, // a surrogate half
        {"&#1114112;", 0, "?"}, // beyond the code points
        {"&#-1;", 0, "&#-1;"},
        {"a&#x;b", 0, "a&#x;b"},
        {"a&#xZZ;b", 0, "a&#xZZ;b"},
        {"a&#;b", 0, "a&#;b"},
        {"a&nbsp;b", 0, "a&nbsp;b"},
        {"a&amp;b&lt;&gt;&quot;&apos;", 0, "a&b<>\"'"},
        {"keep &amp this", 0, "keep &amp this"},
        {"&#x20;", 0, ""}, // one blank comes back empty (trimmed)
        {" \t x y \r\n", 0, "x y"},
        {"&#x09;x&#x0A;", 0, "x"},
        {"\xC3\xA4", 0, W("\xC3\xA4")},
        {"\xC3\xA4", 1, W("\xC3\x83\xC2\xA4")},
        {"\x80", 1, wxString(wxUniChar(0x80))},
        {"\x80", 2, W("\xE2\x82\xAC")},
        {"\xE2\x82\xAC", 0, W("\xE2\x82\xAC")},
        {"\xF0\x9F\x98\x80", 0, W("\xF0\x9F\x98\x80")}, // four bytes: the whole code point
        {"&#x1F600;", 0, W("\xF0\x9F\x98\x80")},
        {"&#x01F600;", 0, W("\xF0\x9F\x98\x80")},
        {"&#xD83D;&#xDE00;", 0, W("\xF0\x9F\x98\x80")}, // surrogate halves, joined
        {"x&#xD83D;y", 0, W("x\xEF\xBF\xBDy")}, // a lone half: U+FFFD
        {"&#x110000;", 0, "?"},
        {"M\xFCller", 0, W("M\xC3\xBCller")}, // 8-bit text in a UTF-8 document
        {"\xE2\x82", 0, W("\xC3\xA2\xE2\x80\x9A")}, // cut-short sequence
        {"\xC0\x80", 0, W("\xEF\xBF\xBD")}, // overlong form
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKxXMLParser::Decode(c.raw, c.encoding), c.expected) << c.raw;
}

// The whole text of every element and the whole value of every attribute,
// as a reader of XML gives them: every line, every reference whatever its
// number of digits, blanks and line breaks at the ends kept; GetText and
// GetAttribute alone remove those.
TEST(XmlParser, TextsComeBackWholeWithEveryLineAndReference)
{
    struct Whole : IKxXMLParserObserver
    {
        std::vector<std::pair<std::string, std::string>> texts; // element, whole text
        std::vector<std::string> trimmed;
        std::string attribute;
        bool OnStartElement(CKxXMLParser* p, const std::string& name) override
        {
            CString value;
            if (name == "v" && p->GetWholeAttribute("a", value))
                attribute = value.utf8_string();
            return true;
        }
        bool OnEndElement(CKxXMLParser* p, const std::string& name) override
        {
            CString text;
            p->GetWholeText(text);
            texts.emplace_back(name, text.utf8_string());
            p->GetText(text);
            trimmed.push_back(text.utf8_string());
            return true;
        }
    };
    struct Case
    {
        const char* what;
        std::string raw; // the element's content as the file holds it
        std::string whole; // UTF-8
        std::string trimmed;
    };
    const Case cases[] = {
        {"three lines", "Zeile1\nZeile2\nZeile3", "Zeile1\nZeile2\nZeile3", "Zeile1\nZeile2\nZeile3"},
        {"CR LF and a lone CR", "Zeile1\r\nZeile2\rZeile3", "Zeile1\nZeile2\nZeile3", "Zeile1\nZeile2\nZeile3"},
        {"a line break as reference", "Zeile1&#xA;Zeile2", "Zeile1\nZeile2", "Zeile1\nZeile2"},
        {"CR as reference", "a&#xD;&#xA;b&#13;", "a\r\nb\r", "a\r\nb"},
        {"two and three hex digits", "Fl&#xFC;gel und &#x0E4;", "Fl\xC3\xBCgel und \xC3\xA4",
         "Fl\xC3\xBCgel und \xC3\xA4"},
        {"three hex digits above U+00FF", "Ren&#x101;e",
         "Ren\xC4\x81"
         "e",
         "Ren\xC4\x81"
         "e"},
        {"leading zeros", "&#x0000041;&#00065;", "AA", "AA"},
        {"above U+FFFF, hex and decimal", "&#x1F600;&#128512;&#x10FFFF;",
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {"the five named entities", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'", "&<>\"'"},
        {"a note starting with two blanks", "  Note", "  Note", "Note"},
        {"a comment ending in a line break", "Comment&#x0A;", "Comment\n", "Comment"},
        {"a comment ending in a blank", "Comment ", "Comment ", "Comment"},
        {"only a line break", "\n", "\n", ""},
        {"only a line break as reference", "&#x0A;", "\n", ""},
        {"blanks and tabs alone", " \t ", " \t ", ""},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases)
    {
        Whole obs;
        CKxXMLParser parser(&obs);
        EXPECT_TRUE(parser.ParseBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><t>" + c.raw + "</t></r>"))
            << c.what << ": " << parser.GetErrorText();
        ASSERT_EQ(obs.texts.size(), 2u) << c.what;
        EXPECT_EQ(obs.texts[0].second, c.whole) << c.what;
        EXPECT_EQ(obs.trimmed[0], c.trimmed) << c.what;
    }

    // An attribute value keeps its references and its blanks; a raw line
    // break or tab in it is a blank, as XML reads it.
    Whole attribute;
    CKxXMLParser parser(&attribute);
    ASSERT_TRUE(parser.ParseBytes("<r><v a=\" x&#xA;y\r\nz\tw &#x1F600; \"/></r>"));
    EXPECT_EQ(attribute.attribute, " x\ny z w \xF0\x9F\x98\x80 ");

    // An element with children has every piece of its own text in order; an
    // empty element has none, whatever came before it.
    Whole mixed;
    CKxXMLParser mixedParser(&mixed);
    ASSERT_TRUE(mixedParser.ParseBytes("<r><e></e>a\nb<x/>\n<c/>d</r>"));
    EXPECT_EQ(mixed.texts,
              (std::vector<std::pair<std::string, std::string>>{{"e", ""}, {"x", ""}, {"c", ""}, {"r", "a\nb\nd"}}));

    // A long text of many lines crossing the blocks of a file, and the same
    // in a wide string (taken in the 8-bit code page: references give every
    // character).
    std::string lines;
    for (int i = 0; i < 300; ++i)
        lines += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    std::string expected = lines;
    for (size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at))
        expected.erase(at, 1);
    TempDir dir;
    WriteBytes(dir.File("lines.xml"), "<r><t>" + lines + "&#x1F600;</t></r>");
    Whole file;
    CKxXMLParser fileParser(&file);
    ASSERT_TRUE(fileParser.ParseFile(dir.File("lines.xml")));
    EXPECT_EQ(file.texts.at(0).second, expected + "\xF0\x9F\x98\x80");
    Whole wide;
    CKxXMLParser wideParser(&wide);
    ASSERT_TRUE(wideParser.ParseString(W("<r><t> \xE2\x82\xAC &#x20AC;&#x1F600;\n</t></r>")));
    EXPECT_EQ(wide.texts.at(0).second, " \xE2\x82\xAC \xE2\x82\xAC\xF0\x9F\x98\x80\n");
}

// An "&" that begins no reference, or a reference that names no
// character, makes the document not well-formed: the parse stops before
// the element's observer hears of it, in every kind of file, and the text
// names the line, the element (and attribute) and the piece.
TEST(XmlParser, AnAmpersandThatBeginsNoReferenceRefusesTheDocument)
{
    struct Case
    {
        const char* what;
        std::string body;
        const char* piece;
        const char* attribute = "";
    };
    const Case cases[] = {
        {"a bare & without ;", "<t>Tom & Jerry flew</t>", "& Jerry flew"},
        {"a bare & before a ;", "<t>Tom & Jerry; flew</t>", "& Jerry;"},
        {"an unknown name", "<t>A&nbsp;B</t>", "&nbsp;"},
        {"the euro sign by name", "<t>B&euro;C</t>", "&euro;"},
        {"letters after the digits", "<t>&#65xyz;</t>", "&#65xyz;"},
        {"a blank after #", "<t>&# 66;</t>", "&# 66;"},
        {"a sign after #", "<t>&#+67;</t>", "&#+67;"},
        {"a capital X", "<t>&#X41;</t>", "&#X41;"},
        {"no digits", "<t>a&#x;b</t>", "&#x;"},
        {"beyond the code points", "<t>A&#1114112;B</t>", "&#1114112;"},
        {"far beyond", "<t>&#x100000000000041;</t>", "&#x100000000000041;"},
        {"NUL", "<t>a&#0;z</t>", "&#0;"},
        {"a surrogate half, hex", "<t>&#xD800;</t>", "&#xD800;"},
        {"a surrogate half, decimal", "<t>&#57343;</t>", "&#57343;"},
        {"an & at the end", "<t>a&</t>", "&"},
        {"&amp without ;", "<t>A &amp B</t>", "&amp B"},
        {"in an attribute", "<t name=\"A &amp B\"/>", "&amp B", "name"},
        {"in an attribute of an open element", "<t v=\"&bogus;\">x</t>", "&bogus;", "v"},
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n<x>fine &amp; &#x41;</x>\n";
    for (const Case& c : cases)
    {
        for (bool skipMarkup : {false, true})
        {
            ParseRun run;
            run.parser.SetSkipMarkup(skipMarkup);
            EXPECT_FALSE(run.parser.ParseBytes(head + c.body + "</r>")) << c.what;
            EXPECT_EQ(run.parser.GetBadReferenceElement(), "t") << c.what;
            EXPECT_EQ(run.parser.GetBadReferenceAttribute(), c.attribute) << c.what;
            EXPECT_EQ(run.parser.GetBadReference(), W(c.piece)) << c.what;
            const wxString error = run.parser.GetErrorText();
            const wxString where = *c.attribute ? W("Zeile 4, Attribut \xE2\x80\x9E") + c.attribute +
                                                      W("\xE2\x80\x9C des Elements \xE2\x80\x9Et\xE2\x80\x9C")
                                                : W("Zeile 4, Element \xE2\x80\x9Et\xE2\x80\x9C");
            EXPECT_TRUE(error.StartsWith(where)) << c.what << ": " << error;
            EXPECT_NE(wxNOT_FOUND,
                      error.Find(W("\xE2\x80\x9E") + W(c.piece) + W("\xE2\x80\x9C ist kein g\xC3\xBCltiger")))
                << c.what << ": " << error;
            // The element before was read; the faulty one is never heard of.
            EXPECT_NE(std::find(run.log.begin(), run.log.end(), "E(x)=fine & A"), run.log.end()) << c.what;
            for (const std::string& line : run.log)
                EXPECT_NE(line.rfind(*c.attribute ? "S(t" : "E(t", 0), 0u) << c.what << ": the observer saw " << line;
        }
    }
    // A file is refused the same way, and a piece of text between child
    // elements as well.
    TempDir dir;
    WriteBytes(dir.File("bad.xml"), "<r>\n<a>1</a> Tom & Jerry <b>2</b>\n</r>");
    ParseRun file;
    EXPECT_FALSE(file.parser.ParseFile(dir.File("bad.xml")));
    EXPECT_EQ(file.parser.GetBadReferenceElement(), "r");
    EXPECT_TRUE(file.parser.GetErrorText().StartsWith(W("Zeile 2, Element \xE2\x80\x9Er\xE2\x80\x9C")))
        << file.parser.GetErrorText();
}

TEST(XmlParser, ScalarConverters)
{
    struct BoolCase
    {
        std::string raw;
        bool ok;
        bool value;
    } bools[] = {
        {"", true, false},      {"true", true, true}, {"1", true, true},       {"wahr", true, true},
        {"false", true, false}, {"0", true, false},   {"falsch", true, false}, {"True", false, false},
        {"yes", false, false},  {" 1", false, false},
    };
    for (const BoolCase& c : bools)
    {
        bool v = !c.value;
        const bool before = v;
        EXPECT_EQ(CKxXMLParser::ParseBool(c.raw, v), c.ok) << c.raw;
        EXPECT_EQ(v, c.ok ? c.value : before) << c.raw;
    }

    struct IntCase
    {
        std::string raw;
        bool negative;
        bool ok;
        int value;
    } ints[] = {
        {"", false, true, 0},
        {"42", false, true, 42},
        {"  42", false, true, 42},
        {"-12", true, true, -12},
        {"-12", false, false, 0},
        {"1 2", false, false, 0},
        {"42 ", false, false, 0},
        {"--1", true, false, 0},
        {"1-2", true, false, 0},
        {"12345-", true, true, -12345}, // a trailing minus makes it negative, never dropped
        {"5-", false, false, 0},
        {"-12-", true, false, 0},
        {"  7-", true, true, -7},
        {"-", true, false, 0},
        {"  ", false, true, 0},
        {"1.5", false, false, 0},
        {"x", false, false, 0},
        // Read whole or refused, never cut to the range of int.
        {"2147483647", false, true, 2147483647},
        {"-2147483648", true, true, -2147483647 - 1},
        {"2147483648", false, false, 0},
        {"-2147483649", true, false, 0},
        {"99999999999", false, false, 0},
        {"1000000000000", false, false, 0},
    };
    for (const IntCase& c : ints)
    {
        int v = 777;
        EXPECT_EQ(CKxXMLParser::ParseInt(c.raw, v, c.negative), c.ok) << c.raw;
        EXPECT_EQ(v, c.ok ? c.value : 777) << c.raw;
    }

    struct DoubleCase
    {
        std::string raw;
        bool negative;
        bool ok;
        double value;
    } doubles[] = {
        {"", false, true, 0},
        {"1.25", false, true, 1.25},
        {"-7.5", true, true, -7.5},
        {"-7.5", false, false, 0},
        {"1.2.3", false, false, 0},
        {" 1", false, false, 0},
        {"1,5", false, false, 0},
        {".5", false, true, 0.5},
        {"5.", false, true, 5.0},
        {"1e5", false, true, 1e5},
        {"1e9", false, true, 1e9},
        {"2E+3", false, true, 2000},
        {"-2.5e-3", true, true, -0.0025},
        {"33.9-", true, true, -33.9},
        {"33.9-", false, false, 0},
        {"1e5-", true, false, 0},
        {"-", true, false, 0},
        {".", false, false, 0},
        {"1e", false, false, 0},
        {"1e5x", false, false, 0},
        {"1x", false, false, 0},
        {"1e400", false, false, 0},
        {"inf", false, false, 0},
        {"nan", false, false, 0},
        {"e5", false, false, 0},
    };
    for (const DoubleCase& c : doubles)
    {
        double v = 777;
        EXPECT_EQ(CKxXMLParser::ParseDouble(c.raw, v, c.negative), c.ok) << c.raw;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 777) << c.raw;
    }
}

TEST(XmlParser, DateAndTimeConverters)
{
    struct DateCase
    {
        std::string raw, pattern;
        bool ok;
        int y, m, d;
        COleDateTime::DateTimeStatus status;
    } dates[] = {
        {"2024.03.05", "yyyy.MM.dd", true, 2024, 3, 5, COleDateTime::valid},
        {"5.3.24", "d.M.yy", true, 2024, 3, 5, COleDateTime::valid},
        {"03/05/2024", "MM/dd/yyyy", true, 2024, 3, 5, COleDateTime::valid},
        {"2024.02.31", "yyyy.MM.dd", true, 0, 0, 0, COleDateTime::invalid},
        {"", "yyyy.MM.dd", true, 0, 0, 0, COleDateTime::null},
        {"2024-03-05", "yyyy.MM.dd", false, 0, 0, 0, COleDateTime::null}, // separator missing
        {"2024.00.05", "yyyy.MM.dd", false, 0, 0, 0, COleDateTime::null},
        // Read whole: trailing characters refuse the date instead of being dropped.
        {"2024-5-1", "yyyy-MM-dd", true, 2024, 5, 1, COleDateTime::valid},
        {"2024-05-01xyz", "yyyy-MM-dd", false, 0, 0, 0, COleDateTime::null},
        {"2024-5-1 garbage", "yyyy-MM-dd", false, 0, 0, 0, COleDateTime::null},
        {"abcd-ef-gh", "yyyy-MM-dd", false, 0, 0, 0, COleDateTime::null},
        {"0000-05-01", "yyyy-MM-dd", false, 0, 0, 0, COleDateTime::null},
    };
    for (const DateCase& c : dates)
    {
        COleDateTime out(1.0);
        EXPECT_EQ(CKxXMLParser::ParseDate(c.raw, out, c.pattern), c.ok) << c.raw;
        EXPECT_EQ(out.GetStatus(), c.status) << c.raw;
        if (c.status == COleDateTime::valid)
        {
            EXPECT_EQ(out, COleDateTime(c.y, c.m, c.d, 0, 0, 0)) << c.raw;
        }
    }

    const COleDateTime day(2024, 3, 5, 0, 0, 0);
    COleDateTime t;
    EXPECT_TRUE(CKxXMLParser::ParseTime("09:41", t, day));
    EXPECT_EQ(t, COleDateTime(2024, 3, 5, 9, 41, 0));
    EXPECT_TRUE(CKxXMLParser::ParseTime("23:59", t, day));
    EXPECT_EQ(t, COleDateTime(2024, 3, 5, 23, 59, 0));
    for (const char* bad : {"24:00", "12:60", "9:41", "09-41", "0941", "09:41:00", "23059", "10000"})
    {
        COleDateTime keep(3.0);
        EXPECT_FALSE(CKxXMLParser::ParseTime(bad, keep, day)) << bad;
        EXPECT_DOUBLE_EQ(keep.m_dt, 3.0);
    }

    EXPECT_TRUE(CKxXMLParser::ParseTimePattern("12h34m56", t, day, "hhxmmxss"));
    EXPECT_EQ(t, COleDateTime(2024, 3, 5, 12, 34, 56));
    EXPECT_FALSE(CKxXMLParser::ParseTimePattern("1a:00", t, day, "hh:mm"));
    EXPECT_FALSE(CKxXMLParser::ParseTimePattern("25:00", t, day, "hh:mm"));
    EXPECT_TRUE(CKxXMLParser::ParseTimePattern("", t, day, "hh:mm"));
    EXPECT_EQ(t.GetStatus(), COleDateTime::null);

    struct IsoCase
    {
        std::string raw;
        bool ok;
        COleDateTime value;
    } isos[] = {
        {"2024-03-05T10:00:00Z", true, COleDateTime(2024, 3, 5, 10, 0, 0)},
        {"2024-03-05t10:00:00z", true, COleDateTime(2024, 3, 5, 10, 0, 0)},
        {"2024-03-05T10:00:00+02:00", true, COleDateTime(2024, 3, 5, 8, 0, 0)},
        {"2024-03-05T01:30:00+02:00", true, COleDateTime(2024, 3, 4, 23, 30, 0)},
        {"2024-03-05T10:00:00.250Z", true, COleDateTime(2024, 3, 5, 10, 0, 0)},
        {"2024-03-05T10:00:00-02:00", false, {}},
        {"2024-02-30T10:00:00Z", false, {}},
        {"2024-03-05T24:00:00Z", false, {}},
        {"0099-03-05T10:00:00Z", false, {}},
        {"2024-03-05 10:00:00Z", false, {}},
        {"2024-03-05T10:00:00", false, {}},
        {"2024-03-05T10:00:0aZ", false, {}},
    };
    for (const IsoCase& c : isos)
    {
        COleDateTime out(2.0);
        EXPECT_EQ(CKxXMLParser::ParseIsoDateTime(c.raw, out), c.ok) << c.raw;
        if (c.ok)
            EXPECT_EQ(out, c.value) << c.raw;
        else
            EXPECT_DOUBLE_EQ(out.m_dt, 2.0) << c.raw;
    }
    SYSTEMTIME st;
    ASSERT_TRUE(CKxXMLParser::ParseIsoDateTime("2024-03-05T10:11:12.999Z", st));
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wHour, 10);
    EXPECT_EQ(st.wSecond, 12);
    EXPECT_EQ(st.wMilliseconds, 0);
}

TEST(XmlParser, TypedAttributesAndProgress)
{
    TempDir dir;
    std::string doc = "<r>";
    for (int i = 0; i < 200; ++i)
        doc += "<p id=\"" + std::to_string(i) +
               "\" lat=\"-47.25\" on=\"wahr\" d=\"2024.03.05\" t=\"10:30\" "
               "ts=\"2024-03-05T10:00:00Z\"/>";
    doc += "</r>";
    WriteBytes(dir.File("p.xml"), doc);

    struct Obs : IKxXMLParserObserver
    {
        int count = 0, failures = 0;
        bool OnStartElement(CKxXMLParser* p, const std::string& name) override
        {
            if (name != "p")
                return true;
            int id;
            double lat;
            bool on = false;
            COleDateTime d, t, ts;
            std::string raw;
            bool ok = p->GetAttributeInt("id", id, false) && id == count && p->GetAttributeDouble("lat", lat, true) &&
                      lat == -47.25 && !p->GetAttributeDouble("lat", lat, false) && p->GetAttributeBool("on", on) &&
                      on && p->GetAttributeDate("d", d, "yyyy.MM.dd") && p->GetAttributeTime("t", t, d) &&
                      t == COleDateTime(2024, 3, 5, 10, 30, 0) && p->GetAttributeIsoDateTime("ts", ts) &&
                      p->GetAttributeRaw("lat", raw) && raw == "-47.25" && !p->GetAttributeRaw("missing", raw) &&
                      !p->HasAttribute("missing") && p->HasAttributes();
            failures += ok ? 0 : 1;
            ++count;
            return true;
        }
    } obs;
    CKxXMLParser parser(&obs);
    ProgressLog progress;
    ASSERT_TRUE(parser.ParseFile(dir.File("p.xml"), &progress));
    EXPECT_EQ(obs.count, 200);
    EXPECT_EQ(obs.failures, 0);
    ASSERT_EQ(progress.positions.size(), (doc.size() + CKxXMLParser::BlockSize - 1) / CKxXMLParser::BlockSize);
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(progress.positions.back(), 100);
}
