// Event-driven XML reader. It reads a document from a file in blocks of 2048
// bytes, or from a wide string, and reports the start of each element (while
// its attributes can be read) and its end (while its text can be read) to
// observers. No tree is built. An observer that receives the start of an
// element can hand that element's content to another observer.
//
// Documents are read by one of two readings. The strict one (the default,
// KxXmlStrictReading.cpp) reads them as XML reads them, by the expat
// library: every file the program reads goes through it (exchange files,
// the settings file, GPX files, reports' layouts, update information, the
// airfield list). Every well-formed document (comments, processing
// instructions, CDATA sections, a document type declaration without entity
// declarations, whose attributes' default values are supplied, single-quoted
// values, UTF-8, UTF-16 (with its byte-order mark, or beginning with an XML
// declaration), ISO-8859-1, US-ASCII and Windows-1252) is read, and a
// document that is not well-formed, or of a kind not read, is refused with
// its line and the reason, in the program's language. Namespaces are not
// resolved: a prefixed name is a name holding a colon.
//
// The loose one (SetRefuseBadReferences(false), KxXmlLooseReading.cpp), a
// small tokenizer of the reader's own, reads text that is no XML file: the
// web pages of the airfield look-up. It reads references as they stand and
// passes over what it cannot read.
//
// Both hand elements to the same observers and getters (KxXMLParser.cpp);
// the values are converted for both by KxXmlValues.cpp.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <map>
#include <string>
#include <vector>

class CKxXMLParser;
class IKxProgress;
struct XML_ParserStruct;

class IKxXMLParserObserver
{
public:
    // Returning false from either stops the parse and makes it fail. The
    // name is the raw bytes of the tag name as they stand in the document.
    virtual bool OnStartElement(CKxXMLParser* /*parser*/, const std::string& /*name*/) { return true; }
    virtual bool OnEndElement(CKxXMLParser* /*parser*/, const std::string& /*name*/) { return true; }

protected:
    // Observers are destroyed through their own classes.
    ~IKxXMLParserObserver() = default;
};

class CKxXMLParser
{
public:
    // Size of the blocks a file is read in.
    static constexpr size_t BlockSize = 2048;

    explicit CKxXMLParser(IKxXMLParserObserver* root);
    virtual ~CKxXMLParser();

    CKxXMLParser(const CKxXMLParser&) = delete;
    CKxXMLParser& operator=(const CKxXMLParser&) = delete;

    // True when every block was accepted, no element is left open and the
    // document does not end inside a tag. A file
    // that cannot be opened or read answers false. Progress, when given,
    // hears the percentage read after every block, and a progress that is
    // no longer running stops the reading (false).
    bool ParseFile(const CString& path, IKxProgress* progress = nullptr);
    // Parses a whole document held in a wide string. The text is taken in
    // the ANSI code page (characters it cannot show become "?").
    bool ParseString(const CString& text);
    // Parses a whole document held as bytes, as a file's bytes are read:
    // the XML declaration names the encoding, UTF-8 without one.
    bool ParseBytes(const std::string& bytes);
    // The bytes of a document with its damaged references mended, so that
    // one damaged value of a hand-edited file costs only that value: an "&"
    // that begins no reference stands for itself ("&amp;"), and a number
    // reference that names no character XML can carry is left out, or, with
    // marked given, stands as a mark that RestoreMarked turns back into the
    // reference (an older writer put control characters so, and a value it
    // wrote keeps them). A mark is U+100000 followed by U+F0000 plus the
    // code; a character of plane 16 the document holds of its own is marked
    // too, as U+100000 followed by itself, so that nothing is taken for a
    // mark that is none (marked says whether there are any). Comments, CDATA
    // sections and processing instructions are kept as they are; a UTF-16
    // document is returned unchanged. mended, when given, counts what was
    // mended.
    static std::string MendReferences(const std::string& bytes, size_t* mended = nullptr, bool* marked = nullptr);
    // In a raw value (GetAttributeRaw) of mended bytes: each mark back into
    // the reference it stands for, which Decode reads loosely.
    static void RestoreMarked(std::string& raw);
    // Clears all parse state except the root observer and the setting below.
    void Reset();
    // Where references are read loosely: comments, processing instructions
    // and a document type declaration (without entity declarations, which
    // fail the parse) are passed over, and attribute values may stand in
    // single quotes. (A document read as XML reads all of these anyway.)
    void SetSkipMarkup(bool skip) { m_skipMarkup = skip; }
    // Stops the parse at an element whose attributes or text are not text
    // (bytes that are not UTF-8 in a UTF-8 document, control characters),
    // with a reason in the program's language, before any observer sees it.
    void SetRefuseBadText(bool refuse) { m_refuseBadText = refuse; }
    // On (the default): an "&" that begins no reference, or a reference
    // that names no character, makes the document not well-formed and stops
    // the parse, with a text naming the line, the element and the piece.
    // Off, such text is read as it stands (the program's own settings file,
    // which must never be lost to one damaged value).
    void SetRefuseBadReferences(bool refuse) { m_refuseBadReferences = refuse; }

    // Only from inside OnStartElement: the observer that receives the
    // events of the element just opened, of its children and its own end.
    void SetObserver(IKxXMLParserObserver* observer);

    // Attributes of the current start tag (inside OnStartElement).
    bool HasAttributes() const { return !m_attributes.empty(); }
    bool HasAttribute(const std::string& name) const;
    // The names of the current start tag's attributes.
    std::vector<std::string> AttributeNames() const
    {
        std::vector<std::string> names;
        for (const auto& attribute : m_attributes)
            names.push_back(attribute.first);
        return names;
    }
    bool GetAttributeRaw(const std::string& name, std::string& out) const;
    bool GetAttribute(const std::string& name, CString& out) const;
    bool GetAttributeBool(const std::string& name, bool& out) const;
    bool GetAttributeInt(const std::string& name, int& out, bool negative) const;
    bool GetAttributeDouble(const std::string& name, double& out, bool negative) const;
    bool GetAttributeDate(const std::string& name, COleDateTime& out, const std::string& pattern) const;
    bool GetAttributeTime(const std::string& name, COleDateTime& out, const COleDateTime& date) const;
    bool GetAttributeIsoDateTime(const std::string& name, COleDateTime& out) const;

    // The value as the file gives it, blanks and line breaks at its ends
    // kept (GetAttribute removes them).
    bool GetWholeAttribute(const std::string& name, CString& out) const;

    // Text of the element being ended (inside OnEndElement): every piece of
    // its own character data in order (CDATA sections included), however
    // child elements, comments or processing instructions break it, blanks
    // and line breaks at its ends removed. An empty element has none, written
    // either way. (Read loosely, an element with children has the last piece
    // of character data holding more than blanks and line breaks.)
    void GetText(CString& out) const;
    // The same text as the file gives it, blanks and line breaks at its ends
    // kept.
    void GetWholeText(CString& out) const;
    bool GetTextBool(bool& out) const;
    bool GetTextInt(int& out, bool negative) const;
    bool GetTextDouble(double& out, bool negative) const;
    bool GetTextDate(COleDateTime& out, const std::string& pattern) const;
    bool GetTextTime(COleDateTime& out, const COleDateTime& date) const;
    bool GetTextIsoDateTime(COleDateTime& out) const;

    // Empty, or the message of the first refusal.
    const CString& GetErrorText() const { return m_errorText; }
    // The document was refused by the XML reading (the error text names the
    // line and what is wrong): not well-formed XML, or well-formed but of a
    // kind that is not read (IsNotRead); false where an observer refused.
    bool IsNotWellFormed() const { return m_notWellFormed; }
    // The document is well-formed, but of a kind the program does not read
    // (entity declarations, names only the fifth edition of XML 1.0
    // allows); the error text says so.
    bool IsNotRead() const { return m_notRead; }
    // Where the parse refused characters that are not text: the element,
    // and the attribute (empty for the element's own text). Both empty
    // when it refused none.
    const std::string& GetRefusedElement() const { return m_refusedElement; }
    const std::string& GetRefusedAttribute() const { return m_refusedAttribute; }
    void SetErrorText(const CString& text) { m_errorText = text; }
    // The text of that number from the program's string table.
    void SetErrorText(UINT textId);

    // Where the parse stopped at an "&" that begins no reference the reader
    // knows: the element, the attribute (empty for the element's text) and
    // the piece of the document from the "&" on. All empty otherwise.
    const std::string& GetBadReferenceElement() const { return m_badElement; }
    const std::string& GetBadReferenceAttribute() const { return m_badAttribute; }
    const CString& GetBadReference() const { return m_badReference; }
    bool HasBadReference() const { return !m_badReference.empty(); }
    // The line of the document at which the parse refused a reference or
    // characters that are not text (counted from 1); 0 when it refused none.
    long long GetRefusalLine() const { return m_refusalLine; }

    // Raw bytes to text: character references and the five named entities
    // resolved, then leading and trailing whitespace removed. Encoding 0
    // UTF-8, 1 ISO-8859-1, 2 Windows-1252. The member form uses the
    // encoding of the document being parsed. An "&" that begins no
    // reference (the parser refuses such a document) is kept as it stands.
    static CString Decode(const std::string& raw, int encoding);
    // The same; clean (when given) tells whether the bytes were well-formed
    // in the encoding and the text holds no control character but tab and
    // line breaks.
    static CString Decode(const std::string& raw, int encoding, bool* clean);
    CString Decode(const std::string& raw) const;

    // Converters on raw 8-bit text; true on success. A failed conversion
    // leaves the output unchanged.
    static bool ParseBool(const std::string& raw, bool& out);
    static bool ParseInt(const std::string& raw, int& out, bool negative);
    static bool ParseDouble(const std::string& raw, double& out, bool negative);
    // Pattern letters d, M, y select day, month, year; any other character
    // separates (e.g. "yyyy.MM.dd").
    static bool ParseDate(const std::string& raw, COleDateTime& out, const std::string& pattern);
    // Pattern letters h, m, s take one digit each at their position.
    static bool ParseTimePattern(const std::string& raw, COleDateTime& out, const COleDateTime& date,
                                 const std::string& pattern);
    // "hh:mm" on the given date.
    static bool ParseTime(const std::string& raw, COleDateTime& out, const COleDateTime& date);
    // yyyy-MM-ddThh:mm:ssZ, with .mmm milliseconds, or with a +hh:mm offset;
    // the result is UTC in whole seconds.
    static bool ParseIsoDateTime(const std::string& raw, SYSTEMTIME& out);
    static bool ParseIsoDateTime(const std::string& raw, COleDateTime& out);

    // Encoding the document names: 0 UTF-8 (or none, or another one read
    // as XML reads it), 1 ISO-8859-1.
    int GetEncoding() const { return m_encoding; }

    // The work of the last reading through the XML library: the pieces of
    // the document given to it, and the bytes it read, those it kept of one
    // piece (a token not yet complete) counted again with the next. A token
    // of any length costs a few times its bytes, never a reading per block.
    unsigned long long GetPiecesFed() const { return m_piecesFed; }
    unsigned long long GetBytesScanned() const { return m_bytesScanned; }

    // Elements nested deeper than this refuse the document.
    static constexpr size_t MaxDepth = 2048;

protected:
    // ---- Shared by both readings (KxXMLParser.cpp) ----
    bool OnTagOpen();
    bool OnTagClose();
    bool IsCleanText(const std::string& raw) const;
    // How raw characters are taken: as they stand, as character data (line
    // breaks CR LF and CR become LF) or as an attribute value (line breaks
    // and tabs become blanks as well).
    enum class Form
    {
        AsIs,
        Text,
        Attribute
    };
    CString DecodeAs(const std::string& raw, Form form, bool trim) const;
    // The same into out, which is replaced.
    void DecodeAs(const std::string& raw, Form form, bool trim, CString& out) const;
    bool RefuseBadText(const std::string& attribute = std::string());
    // The encoding the bytes of raw values and texts are in.
    int RawEncoding() const;
    // The refusal of a reference that is not well-formed: raw holds the
    // value or text from the "&" on.
    void ReportBadReference(const std::string& raw, size_t at, const std::string& element, const std::string& attribute,
                            long long line);

    // ---- The strict reading, through the XML library (KxXmlStrictReading.cpp) ----
    // Every file is read so. The reader for one document (the encoding
    // given overrides the document's own), one piece of the document (the
    // last one ends it), the reader's end.
    bool XmlBegin(const char* encoding);
    bool XmlFeed(const char* data, size_t size, bool last, bool inBuffer = false);
    // Refuses the document at the line for the reason given; always false.
    bool RefuseAtLine(long long line, const CString& reason);
    // One piece of the document to the library (read into the library's
    // own buffer, or held by the caller); the length of the next piece
    // follows from what this one brought (see m_pieceSize).
    bool XmlFeedPiece(const char* data, size_t size, bool inBuffer);
    // Room for the next piece of size bytes in the library's own buffer,
    // given to XmlFeedPiece once filled; null without memory.
    char* XmlPieceBuffer(size_t size);
    void XmlEnd();
    // The library refused the document: the error text names the line and
    // what is wrong (an observer's refusal keeps its own text).
    bool XmlRefused();
    // Stops the library's reading from inside one of its calls.
    void XmlStop();
    static void XmlStartElement(void* self, const char* name, const char** attributes);
    static void XmlEndElement(void* self, const char* name);
    static void XmlCharacters(void* self, const char* text, int length);
    static void XmlDeclaration(void* self, const char* version, const char* encoding, int standalone);
    static void XmlEntityDeclaration(void* self, const char* name, int parameter, const char* value, int length,
                                     const char* base, const char* systemId, const char* publicId,
                                     const char* notation);
    static void XmlSkippedEntity(void* self, const char* name, int parameter);
    static int XmlNotStandalone(void* self);
    // What the library reads and no handler takes: in the document type
    // declaration, a reference to a parameter entity.
    static void XmlDefault(void* self, const char* data, int length);
    // Names the library reads in declarations and processing instructions,
    // checked as the names of tags are.
    static void XmlInstruction(void* self, const char* target, const char* data);
    static void XmlDoctype(void* self, const char* name, const char* systemId, const char* publicId, int subset);
    static void XmlAttributeDeclaration(void* self, const char* element, const char* attribute, const char* type,
                                        const char* value, int required);
    // Where the library stopped at bytes that are no character of a name
    // (before and after the place): the character, where the fifth edition
    // of XML 1.0 allows it there in a name; 0 otherwise.
    unsigned long FifthEditionNameChar(const std::string& before, const std::string& after) const;
    // Stops the library at a name holding a character XML does not allow
    // in names; true when it did.
    bool RefuseBadName(const char* name);

    // ---- The loose reading, the tokenizer of web pages (KxXmlLooseReading.cpp) ----
    // Feeds one block to the tokenizer; false when the block fails. The
    // state carries over to the next block.
    bool ParseBlock(const char* data, size_t size);
    // Fails the parse on markup that is not read, naming it.
    bool MarkupRefused(const std::string& markup);
    // The character data just read: its references checked, kept as the
    // text where it holds more than blanks and line breaks.
    bool OnText();
    // Every "&" of raw begins a reference that names a character, or one of
    // the five named entities; otherwise the parse is refused, naming the
    // element, the attribute (empty for text) and the line.
    bool CheckReferences(const std::string& raw, const std::string& element, const std::string& attribute);
    void TakeToken(std::string& into, const char* data);
    // No element is left open and the document did not end inside a tag.
    bool IsComplete() const;

private:
    // ---- Shared by both readings ----
    struct OpenElement
    {
        std::string name;
        IKxXMLParserObserver* observer;
        // Its own character data so far (read through the library).
        std::string text;
    };

    IKxXMLParserObserver* m_root;
    int m_encoding = 0;
    std::string m_tagName;
    std::map<std::string, std::string> m_attributes;
    std::string m_text;
    std::vector<OpenElement> m_open;
    CString m_errorText;
    std::string m_refusedElement, m_refusedAttribute;
    long long m_refusalLine = 0;
    std::string m_badElement;
    std::string m_badAttribute;
    CString m_badReference;
    // The bytes came from a wide string through the ANSI code page, so
    // 8-bit text goes back through the same table.
    bool m_fromString = false;
    bool m_skipMarkup = false;
    bool m_refuseBadText = false;
    bool m_refuseBadReferences = true;
    // The document is being read through the XML library.
    bool m_strict = false;
    bool m_notWellFormed = false;
    bool m_notRead = false;

    // ---- The strict reading ----
    XML_ParserStruct* m_xml = nullptr;
    // The library scans a token that is not complete again from its start
    // at every piece it is given. While a piece brings no element and no
    // text (one start tag over many blocks), the next piece is twice as
    // long, so a token is scanned a few times over, not once a block; a
    // piece that brings any goes back to one block. The length of the next
    // piece, and the elements and texts reported.
    size_t m_pieceSize = BlockSize;
    unsigned long m_events = 0;
    // The work of the reading (for the tests, which count it): the pieces
    // and bytes given to the library, the bytes it read (what it kept of a
    // piece is read again with the next one), and how far into the
    // document the last thing it reported reaches.
    unsigned long long m_piecesFed = 0;
    unsigned long long m_bytesFed = 0;
    unsigned long long m_bytesScanned = 0;
    unsigned long long m_readUpTo = 0;
    // The library has reported something: how far it has read.
    void NoteReadUpTo();
    // Why the reader stopped the library itself: 0 not, 1 an observer or a
    // refusal with its own text, 2 entity declarations, 3 a reference to an
    // entity nowhere declared, 4 elements nested too deep, 5 an XML
    // declaration naming a version that is no version, 6 a reference to a
    // parameter entity in a standalone document (none is ever declared), 7 a
    // name holding a character that XML does not allow in names.
    int m_stop = 0;
    std::string m_skippedEntity;
    // The XML declaration says standalone="yes"; an element has begun.
    bool m_standalone = false;
    bool m_rootBegun = false;
    // The document has an external subset or parameter entities: the
    // library passes over references to undeclared entities in values.
    bool m_notStandalone = false;
    // The bytes are UTF-16: the input is not scanned for the refusal's text.
    bool m_wideInput = false;
    bool m_firstFeed = true;
    // The encoding the declaration names, or the one the library was asked
    // to read and does not know.
    std::string m_encodingName;
    // UTF-16 input, checked for surrogate halves without their partner (the
    // library lets them pass): byte order (1 little, 2 big end first), a
    // byte left over from the last piece, a high half waiting for its low
    // one, and the line breaks read.
    int m_utf16Order = 0;
    int m_utf16Carry = -1;
    bool m_utf16High = false;
    long long m_utf16Lines = 1;
    // Checks the next piece of UTF-16 input; false on a lone half.
    bool CheckUtf16(const unsigned char* data, size_t size, bool last);

    // ---- The loose reading ----
    int m_state = 0;
    bool m_firstTag = true;
    std::string m_attributeName;
    std::string m_carry;
    long m_tokenStart = -1;
    long m_pos = 0;
    // The character data between the last tag and the current one; whether
    // no tag came between the innermost element's start tag and now.
    std::string m_run;
    bool m_leaf = false;
    // The block being read and the line breaks of the blocks before it.
    const char* m_block = nullptr;
    long long m_linesBefore = 0;
    // Inside skipped markup: what was seen of it, the last byte or open
    // quote, and the nesting depth (dashes in a comment).
    std::string m_markup;
    char m_markupLast = 0;
    int m_markupDepth = 0;
    char m_quote = '"';
};
