// Streaming XML writer: one document straight into a file, element by
// element, without a tree in memory. Values are escaped and encoded so that
// no value ever breaks a line: characters below U+0020 and above U+00FF
// become numeric character references.
//
// The document is written under a temporary name in the target's folder and
// renamed to the target only when Close completes it, so a failed or
// abandoned write never leaves a half-written file in place of the old one.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

class CKxSafeFileWriter;

// Whether an XML document can hold the character: tab, line feed, carriage
// return and every character from U+0020 on, except the surrogate halves,
// U+FFFE and U+FFFF.
bool KxIsXmlChar(unsigned long code);
// The text with every character an XML document cannot hold (a control
// character such as a form feed) replaced by a blank; two surrogate halves
// in order are one character and stay. replaced, when given, grows by the
// number of characters replaced.
CString KxXmlCarriable(const CString& text, size_t* replaced = nullptr);
// The same for UTF-8 bytes, in place (texts read from a logbook as they are
// stored): a blank also stands for each byte that is no part of a UTF-8
// character, and two surrogate halves in order (stored encoded one by one)
// become their character. With noncharacters, U+FDD0 to U+FDEF and the last
// two characters of every plane get a blank too: a PDF's text refuses them.
// Answers whether anything was replaced.
bool KxMakeXmlCarriableUtf8(std::string& text, bool noncharacters = false);

// A value that a writer of FormatXmlCharsOnly wrote with blanks in place of
// characters XML cannot hold: the section (the element below the root), the
// element and attribute (empty for the element's text) and the entry it
// belongs to, as its writer names it (NameReplaced).
struct KxXmlReplacement
{
    std::string section, element, attribute;
    CString entry;
};

class CKxXMLFile
{
public:
    // Format bits.
    enum
    {
        FormatCompact = 1, // no line breaks, no indentation
        FormatOmitEmpty = 2, // empty attributes and empty leaf elements are left out
        // Characters XML cannot hold are written as blanks, and each value
        // so written is noted (GetReplacements), so that the document is
        // well-formed whatever the texts hold.
        FormatXmlCharsOnly = 4,
    };

    // encoding: 0 UTF-8, anything else ISO-8859-1. With noOutput set nothing
    // is ever written and Open answers false.
    CKxXMLFile(int encoding, bool noOutput, int format);
    virtual ~CKxXMLFile();

    CKxXMLFile(const CKxXMLFile&) = delete;
    CKxXMLFile& operator=(const CKxXMLFile&) = delete;

    // Starts the document and writes the XML declaration. False when the
    // file cannot be created, when output is off, or when a document is
    // already open (which then stays open and unchanged).
    bool Open(const CString& path);
    // Ends every open element and completes the document: the file is
    // flushed to disk and takes the place of the target. Answers true when
    // the document is in place; false when nothing was open or a write
    // failed (the previous file at the target is then left untouched and the
    // partial document removed). Safe to call when nothing is open.
    bool Close();
    // Abandons the open document: the partial file is removed and the target
    // keeps its previous contents.
    void Discard();

    // When set before Close, a file already at the target is kept under this
    // name (an older file of that name is replaced) when the new document
    // takes its place.
    void SetBackupPath(const CString& backupPath) { m_backupPath = backupPath; }

    bool IsOpen() const { return m_file != nullptr; }
    // A write failed since Open; the document will not be put in place.
    bool HasFailed() const { return m_failed; }
    // The system's description of the first failure, empty when none.
    const CString& GetErrorText() const { return m_errorText; }
    // The system's error number of that failure (ENOSPC for a full disk),
    // 0 when none.
    int GetErrorNumber() const { return m_errorNumber; }

    void StartElement(const std::string& name);
    void StartElementWithOneAttr(const std::string& name, const std::string& a1, const CString& v1);
    void StartElementWithTwoAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                  const std::string& a2, const CString& v2);
    void StartElementWithThreeAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                    const std::string& a2, const CString& v2, const std::string& a3, const CString& v3);
    void StartElementWithFourAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                   const std::string& a2, const CString& v2, const std::string& a3, const CString& v3,
                                   const std::string& a4, const CString& v4);
    void StartElementWithFiveAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                   const std::string& a2, const CString& v2, const std::string& a3, const CString& v3,
                                   const std::string& a4, const CString& v4, const std::string& a5, const CString& v5);
    void StartElementWithSixAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                  const std::string& a2, const CString& v2, const std::string& a3, const CString& v3,
                                  const std::string& a4, const CString& v4, const std::string& a5, const CString& v5,
                                  const std::string& a6, const CString& v6);
    void StartElementWithSevenAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                    const std::string& a2, const CString& v2, const std::string& a3, const CString& v3,
                                    const std::string& a4, const CString& v4, const std::string& a5, const CString& v5,
                                    const std::string& a6, const CString& v6, const std::string& a7, const CString& v7);
    void StartElementWithEightAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                    const std::string& a2, const CString& v2, const std::string& a3, const CString& v3,
                                    const std::string& a4, const CString& v4, const std::string& a5, const CString& v5,
                                    const std::string& a6, const CString& v6, const std::string& a7, const CString& v7,
                                    const std::string& a8, const CString& v8);
    void StartElementWithNineAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                   const std::string& a2, const CString& v2, const std::string& a3, const CString& v3,
                                   const std::string& a4, const CString& v4, const std::string& a5, const CString& v5,
                                   const std::string& a6, const CString& v6, const std::string& a7, const CString& v7,
                                   const std::string& a8, const CString& v8, const std::string& a9, const CString& v9);
    void StartElementWithTenAttrs(const std::string& name, const std::string& a1, const CString& v1,
                                  const std::string& a2, const CString& v2, const std::string& a3, const CString& v3,
                                  const std::string& a4, const CString& v4, const std::string& a5, const CString& v5,
                                  const std::string& a6, const CString& v6, const std::string& a7, const CString& v7,
                                  const std::string& a8, const CString& v8, const std::string& a9, const CString& v9,
                                  const std::string& a10, const CString& v10);

    // Ends the innermost open element; nothing when none is open.
    void EndElement();

    void WriteElement(const std::string& name, const CString& text);
    void WriteElementWithOneAttr(const std::string& name, const CString& text, const std::string& a1,
                                 const CString& v1);
    void WriteElementWithTwoAttrs(const std::string& name, const CString& text, const std::string& a1,
                                  const CString& v1, const std::string& a2, const CString& v2);
    void WriteElementWithThreeAttrs(const std::string& name, const CString& text, const std::string& a1,
                                    const CString& v1, const std::string& a2, const CString& v2, const std::string& a3,
                                    const CString& v3);
    void WriteElementWithFourAttrs(const std::string& name, const CString& text, const std::string& a1,
                                   const CString& v1, const std::string& a2, const CString& v2, const std::string& a3,
                                   const CString& v3, const std::string& a4, const CString& v4);
    void WriteElementWithFiveAttrs(const std::string& name, const CString& text, const std::string& a1,
                                   const CString& v1, const std::string& a2, const CString& v2, const std::string& a3,
                                   const CString& v3, const std::string& a4, const CString& v4, const std::string& a5,
                                   const CString& v5);
    void WriteElementWithSixAttrs(const std::string& name, const CString& text, const std::string& a1,
                                  const CString& v1, const std::string& a2, const CString& v2, const std::string& a3,
                                  const CString& v3, const std::string& a4, const CString& v4, const std::string& a5,
                                  const CString& v5, const std::string& a6, const CString& v6);

    // The escaped and encoded 8-bit form of a text, exactly as the writer
    // puts it into a document; a character XML cannot carry is written as a
    // blank. Without xmlCharsOnly such a character is written as a reference
    // (a raw form held in memory, never a document).
    static std::string Escape(const CString& text, int encoding, bool xmlCharsOnly = true);
    // The same, appended to out.
    static void AppendEscaped(std::string& out, const CString& text, int encoding, bool xmlCharsOnly = true);

    // Number of elements started and not yet ended.
    size_t GetDepth() const { return m_open.size(); }

    const std::vector<KxXmlReplacement>& GetReplacements() const { return m_replacements; }
    // Names the entry of the replacements from the first given on.
    void NameReplaced(size_t first, const CString& entry)
    {
        for (size_t i = first; i < m_replacements.size(); ++i)
            m_replacements[i].entry = entry;
    }

protected:
    struct Attr
    {
        const std::string* name;
        const CString* value;
    };

    void WriteChar(char c);
    void WriteRaw(const std::string& text);
    void WriteEscaped(const CString& text);
    void WriteAttribute(const std::string& element, const std::string& name, const CString& value);
    // The value as it is written: with FormatXmlCharsOnly, blanks in place
    // of characters XML cannot hold, the value noted.
    const CString& Carriable(const CString& value, const std::string& element, const std::string& attribute);
    void WriteIndent();

    void StartTag(const std::string& name, const Attr* attrs, size_t count);
    void LeafElement(const std::string& name, const CString& text, const Attr* attrs, size_t count);

private:
    void FlushBuffer();

    int m_encoding;
    bool m_noOutput;
    int m_format;
    std::unique_ptr<CKxSafeFileWriter> m_file; // absent while no document is open
    std::vector<std::string> m_open;

    std::string m_buffer;
    CString m_backupPath;
    CString m_carriable;
    std::vector<KxXmlReplacement> m_replacements;
    bool m_failed = false;
    CString m_errorText;
    int m_errorNumber = 0;
};
