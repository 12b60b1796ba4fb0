/*
 * Checks the XML writer CKxXMLFile by the text it returns and the files it leaves. A typical test
 * opens a file in a temporary folder, starts and writes elements, calls Close and compares the
 * whole file byte by byte. The writer remembers the open elements; Close ends them and puts the
 * finished document at its path, so the file is read after Close or the destructor, except where a
 * test shows that the old contents still stand. The first constructor argument picks the encoding,
 * a true second one makes Open fail, and the third the layout: 0 indented, 1 on one line, 3 also
 * without empty values.
 */
#include "core/xml/KxXMLFile.h"
#include "support/Capture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {
// Binary mode keeps each CR LF as written. A file that cannot be opened gives an empty string and
// no error, so only a comparison with non-empty text also proves that the file exists.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next line runs. Earlier contents are cut off.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Counts the direct entries only: a subfolder is one, and what it holds is not looked at.
size_t CountFiles(const std::string& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// The bytes are taken as UTF-8 whatever the locale is. Malformed UTF-8 would give an empty string,
// so surrogates and U+FFFE are built from wxUniChar instead.
wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }
} // namespace

TEST(XmlWriter, EscapesEveryCharacterClass)
{
    // One input with its result for encoding 0 and for encoding 1. U+00E4 shows the difference:
    // two bytes C3 A4 against the single byte E4. From U+0100 on both give the same reference,
    // with at least four hex digits. A space is a reference only when it is the whole text.
    struct Case
    {
        wxString text;
        std::string utf8;
        std::string latin1;
    } cases[] = {
        {"", "", ""},
        {" ", "&#x20;", "&#x20;"},
        {"  ", "  ", "  "},
        {" a ", " a ", " a "},
        {"\t\r\n", "&#x09;&#x0D;&#x0A;", "&#x09;&#x0D;&#x0A;"},
        // Characters XML cannot carry, even as references: a blank each.
        {wxString(wxUniChar(0x1F)), " ", " "},
        {W("a\x01") + wxUniChar(0xFFFE) + wxUniChar(0xFFFF) + "b", "a   b", "a   b"},
        {"&<>\"'", "&amp;&lt;&gt;&quot;&apos;", "&amp;&lt;&gt;&quot;&apos;"},
        {"a~\x7F", "a~\x7F", "a~\x7F"},
        {W("\xC3\xA4"), "\xC3\xA4", "\xE4"}, // U+00E4
        {wxString(wxUniChar(0x80)), "\xC2\x80", "\x80"}, // lowest two-byte character
        {wxString(wxUniChar(0xFF)), "\xC3\xBF", "\xFF"},
        {W("\xE2\x82\xAC"), "&#x20AC;", "&#x20AC;"}, // euro sign
        {wxString(wxUniChar(0x100)), "&#x0100;", "&#x0100;"},
        {wxString(wxUniChar(0xFFFD)), "&#xFFFD;", "&#xFFFD;"},
        {W("\xF0\x9F\x98\x80"), "&#x1F600;", "&#x1F600;"}, // above U+FFFF: one reference
        {wxString(wxUniChar(0x10FFFF)), "&#x10FFFF;", "&#x10FFFF;"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CKxXMLFile::Escape(c.text, 0), c.utf8) << c.text;
        EXPECT_EQ(CKxXMLFile::Escape(c.text, 1), c.latin1) << c.text;
        EXPECT_EQ(CKxXMLFile::Escape(c.text, 7), c.latin1) << "any other encoding behaves as 1";
    }
    // A surrogate pair held as two units is still one character.
    wxString pair;
    // The halves combine to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, the same character as in the
    // table, and must give the same reference.
    pair += wxUniChar(0xD83D);
    pair += wxUniChar(0xDE00);
    EXPECT_EQ(CKxXMLFile::Escape(pair, 0), "&#x1F600;");
    EXPECT_EQ(CKxXMLFile::Escape(wxString(wxUniChar(0xD83D)), 0), " ") << "a surrogate half alone";
    // The low half comes first here, so the two do not form a pair and each becomes a blank of its
    // own.
    EXPECT_EQ(CKxXMLFile::Escape(wxString("x") + wxUniChar(0xDE00) + wxUniChar(0xD83D), 0), "x  ");
}

// Whatever a value holds, the document the writer makes is read by another
// XML reader (Python's), in both encodings: each character XML cannot carry
// comes back as a blank, every other one as it was.
TEST(XmlWriter, EveryValueLeavesADocumentAnotherReaderReads)
{
    TempDir dir;
    wxString value = "a";
    // Seven characters, hence the seven blanks in the expected text. 0xD83D must not stand
    // directly before a low half such as 0xDE00, or the two would count as one valid character.
    for (unsigned c : {0x01u, 0x08u, 0x0Bu, 0x1Fu, 0xD83Du, 0xFFFEu, 0xFFFFu})
        value += wxUniChar(c);
    // An XML reader turns a literal tab in an attribute into a space. The tab comes back from the
    // attribute only because it is written as a reference.
    value += W("\t\xC3\xA4\xE2\x82\xAC");
    value += wxUniChar(0xD83D);
    value += wxUniChar(0xDE00);
    value += "z";
    const std::string expected = "a" + std::string(7, ' ') + "\t\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z";
    // Prints the attribute, a bar and the element text. Writing bytes to the buffer keeps the
    // locale of the Python process out of the comparison.
    const std::string script = "import sys, xml.etree.ElementTree as ET\n"
                               "e = ET.parse(sys.argv[1]).getroot().find('v')\n"
                               "sys.stdout.buffer.write((e.get('a') + '|' + e.text).encode('utf-8'))\n";
    for (int encoding : {0, 1})
    {
        const std::string path = dir.File("probe" + std::to_string(encoding) + ".xml");
        CKxXMLFile xml(encoding, false, 0);
        ASSERT_TRUE(xml.Open(path));
        xml.StartElement("probe");
        xml.WriteElementWithOneAttr("v", value, "a", value);
        ASSERT_TRUE(xml.Close());
        EXPECT_EQ(RunPythonReader(dir.Path(), script, path), expected + "|" + expected) << encoding;
    }
}

TEST(XmlWriter, IndentedDocumentKeepsEmptyValues)
{
    TempDir dir;
    const std::string path = dir.File("a.config");
    {
        CKxXMLFile xml(0, false, 0);
        ASSERT_TRUE(xml.Open(path));
        xml.StartElement("configuration");
        xml.StartElement("Settings");
        // Without content the element closes itself, and the empty value in the next call is still
        // written. An element begun with StartElement gets separate start and end tags even when
        // nothing is put into it, as "Empty" shows below.
        xml.WriteElementWithTwoAttrs("setting", "", "name", "Language", "value", "1");
        xml.WriteElementWithTwoAttrs("setting", "", "name", "Empty", "value", "");
        xml.WriteElement("note", "");
        xml.WriteElementWithOneAttr("x:y", W("\xC3\xA4"), "a-b", "1 < 2");
        xml.EndElement();
        xml.StartElement("Empty");
        xml.EndElement();
        EXPECT_TRUE(xml.Close());
    }
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                               "<configuration>\r\n"
                               "  <Settings>\r\n"
                               "    <setting name=\"Language\" value=\"1\"/>\r\n"
                               "    <setting name=\"Empty\" value=\"\"/>\r\n"
                               "    <note/>\r\n"
                               "    <x:y a-b=\"1 &lt; 2\">\xC3\xA4</x:y>\r\n"
                               "  </Settings>\r\n"
                               "  <Empty>\r\n"
                               "  </Empty>\r\n"
                               "</configuration>\r\n");
}

TEST(XmlWriter, CompactOmitEmptyDocumentIsOneLine)
{
    TempDir dir;
    const std::string path = dir.File("export.xml");
    // With 3, empty attributes are left out, and so is a written element that has neither content
    // nor a filled attribute: "note" and the first "pos" vanish, the second "pos" keeps its lon. A
    // started element such as "log" stays, because children may follow.
    CKxXMLFile xml(1, false, 3);
    ASSERT_TRUE(xml.Open(path));
    xml.StartElementWithFourAttrs("quillaven", "version", "2.0", "creator", "", "mod", "", "uuid", "");
    xml.StartElementWithTwoAttrs("log", "a", "", "b", "");
    xml.WriteElement("note", "");
    xml.WriteElementWithTwoAttrs("pos", "", "lat", "", "lon", "");
    xml.WriteElementWithOneAttr("item", "", "id", "5");
    xml.WriteElementWithTwoAttrs("pos", "", "lat", "", "lon", "7.5");
    xml.WriteElement("name", W("M\xC3\xBCller \xE2\x82\xAC"));
    EXPECT_TRUE(xml.Close()); // ends both open elements
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"
                               "<quillaven version=\"2.0\"><log>"
                               "<item id=\"5\"/><pos lon=\"7.5\"/><name>M\xFCller &#x20AC;</name>"
                               "</log></quillaven>");
}

TEST(XmlWriter, CloseEndsOpenElementsInnermostFirst)
{
    TempDir dir;
    const std::string path = dir.File("a.xml");
    CKxXMLFile xml(0, false, 0);
    ASSERT_TRUE(xml.Open(path));
    xml.StartElement("a");
    xml.StartElement("b");
    xml.StartElement("c");
    EXPECT_EQ(xml.GetDepth(), 3u);
    EXPECT_TRUE(xml.Close());
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<a>\r\n  <b>\r\n    <c>\r\n"
                               "    </c>\r\n  </b>\r\n</a>\r\n");
    EXPECT_FALSE(xml.Close()); // nothing open: nothing happens

    // The writer can be used again; an end without open elements writes nothing.
    ASSERT_TRUE(xml.Open(path));
    xml.EndElement();
    xml.WriteElement("x", "1");
    EXPECT_TRUE(xml.Close());
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<x>1</x>\r\n");
}

TEST(XmlWriter, SecondOpenIsRefusedAndFirstDocumentContinues)
{
    TempDir dir;
    CKxXMLFile xml(0, false, 1);
    ASSERT_TRUE(xml.Open(dir.File("first.xml")));
    xml.StartElement("r");
    // The refused call must leave both the open document and the second path untouched.
    EXPECT_FALSE(xml.Open(dir.File("second.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("second.xml")));
    EXPECT_TRUE(xml.Close());
    EXPECT_EQ(ReadBytes(dir.File("first.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r></r>");
}

TEST(XmlWriter, NoOutputAndUncreatableFilesWriteNothing)
{
    TempDir dir;
    // Open fails because of the second argument alone, although the folder exists and can be
    // written to.
    CKxXMLFile none(0, true, 0);
    EXPECT_FALSE(none.Open(dir.File("a.xml")));
    none.StartElement("a"); // names are still kept for a later Close
    EXPECT_EQ(none.GetDepth(), 1u);
    EXPECT_FALSE(none.Close());

    CKxXMLFile xml(0, false, 0);
    EXPECT_FALSE(xml.Open(dir.File("missing/folder/a.xml")));
    EXPECT_FALSE(xml.GetErrorText().empty());
    // Covers both writers above: neither a target, a temporary file nor the missing folders may
    // have been created.
    EXPECT_EQ(CountFiles(dir.Path()), 0u);
}

TEST(XmlWriter, TargetIsReplacedOnlyWhenTheDocumentIsComplete)
{
    TempDir dir;
    const std::string path = dir.File("data.xml");
    WriteBytes(path, "old contents");
    {
        CKxXMLFile xml(0, false, 1);
        ASSERT_TRUE(xml.Open(path));
        xml.WriteElement("a", "new");
        EXPECT_EQ(ReadBytes(path), "old contents"); // not before Close
        // After Discard the destructor has nothing left to complete. Without this call, leaving
        // the block would replace the old contents, as the second block shows.
        xml.Discard();
    }
    EXPECT_EQ(ReadBytes(path), "old contents");
    EXPECT_EQ(CountFiles(dir.Path()), 1u) << "no temporary file left behind";

    {
        CKxXMLFile xml(0, false, 1);
        ASSERT_TRUE(xml.Open(path));
        // Set after Open and before the document is completed, since the old file is moved or
        // copied there only when it gets replaced.
        xml.SetBackupPath(path + ".bak");
        xml.WriteElement("a", "new");
        // The destructor completes the document.
    }
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><a>new</a>");
    EXPECT_EQ(ReadBytes(path + ".bak"), "old contents");
    // The target and its backup, so no temporary file is left.
    EXPECT_EQ(CountFiles(dir.Path()), 2u);
}

TEST(XmlWriter, FailedWriteKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.File("big.xml");
    WriteBytes(path, "previous");

    // A file size limit makes writes fail the way a full disk does.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write returns an error that the writer can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the old value can be set again without special rights.
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    // Declared out here so that the result can be checked after the limit and the signal handler,
    // which hold for the whole process, are back.
    bool closed;
    {
        CKxXMLFile xml(0, false, 0);
        ASSERT_TRUE(xml.Open(path));
        xml.StartElement("r");
        // Each line takes at least 33 bytes, so 20000 of them make over 660000 and pass the limit
        // of 100000 well before the end.
        for (int i = 0; i < 20000; ++i)
            xml.WriteElementWithOneAttr("item", "some text", "id", wxString::Format("%d", i));
        closed = xml.Close();
        EXPECT_TRUE(xml.HasFailed());
        EXPECT_FALSE(xml.GetErrorText().empty());
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(closed);
    EXPECT_EQ(ReadBytes(path), "previous");
    EXPECT_EQ(CountFiles(dir.Path()), 1u);
}

TEST(XmlWriter, ReplacedFileKeepsItsPermissions)
{
    TempDir dir;
    const std::string path = dir.File("private.config");
    WriteBytes(path, "x");
    // Narrower than what a new file usually gets, so a replacement made with default rights would
    // show.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    CKxXMLFile xml(0, false, 0);
    ASSERT_TRUE(xml.Open(path));
    ASSERT_TRUE(xml.Close());
    auto perms = std::filesystem::status(path).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
