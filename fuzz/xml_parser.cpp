// The XML reader on a whole document: once from a wide string, once from a
// file. The observer reads every attribute it knows of through every typed
// getter, the text of every element the same way, and hands the content of
// some elements to a second observer.
#include "FuzzSupport.h"

#include "core/xml/KxXMLParser.h"

namespace {
const char* const kNames[] = {"a",    "b",    "c",     "d",       "n",        "t",     "v",   "x",
                              "id",   "name", "value", "version", "encoding", "icao",  "lat", "lon",
                              "date", "time", "start", "end",     "stamp",    "count", "type"};
const char* const kDatePatterns[] = {"yyyy.MM.dd", "dd.MM.yyyy", "MM/dd/yy", "yyyy-MM-dd", "dMy", ""};
const char* const kTimePatterns[] = {"hh:mm", "hhmmss", "hh:mm:ss", "h", ""};

void ReadValue(CKxXMLParser* parser, const std::string& raw)
{
    bool b;
    int i;
    double d;
    COleDateTime dt;
    SYSTEMTIME st;
    const COleDateTime day(2020, 2, 29, 0, 0, 0);
    CKxXMLParser::ParseBool(raw, b);
    CKxXMLParser::ParseInt(raw, i, false);
    CKxXMLParser::ParseInt(raw, i, true);
    CKxXMLParser::ParseDouble(raw, d, false);
    CKxXMLParser::ParseDouble(raw, d, true);
    for (const char* p : kTimePatterns)
        CKxXMLParser::ParseTimePattern(raw, dt, day, p);
    CKxXMLParser::ParseIsoDateTime(raw, st);
    (void)parser->Decode(raw);
}

class Observer : public IKxXMLParserObserver
{
public:
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override
    {
        parser->HasAttributes();
        for (const char* n : kNames)
        {
            if (!parser->HasAttribute(n))
                continue;
            std::string raw;
            CString text;
            bool b;
            int i;
            double d;
            COleDateTime dt;
            parser->GetAttributeRaw(n, raw);
            parser->GetAttribute(n, text);
            parser->GetAttributeBool(n, b);
            parser->GetAttributeInt(n, i, false);
            parser->GetAttributeInt(n, i, true);
            parser->GetAttributeDouble(n, d, false);
            parser->GetAttributeDouble(n, d, true);
            for (const char* p : kDatePatterns)
                parser->GetAttributeDate(n, dt, p);
            parser->GetAttributeTime(n, dt, COleDateTime(2021, 12, 31, 0, 0, 0));
            parser->GetAttributeIsoDateTime(n, dt);
            ReadValue(parser, raw);
        }
        // Some elements hand their content on, as the program's readers do.
        if (m_child && !name.empty() && name[0] == 's')
            parser->SetObserver(m_child);
        // An element named "stop" refuses, as a reader does on a wrong element.
        return name != "stop";
    }

    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override
    {
        CString text;
        bool b;
        int i;
        double d;
        COleDateTime dt;
        parser->GetText(text);
        parser->GetTextBool(b);
        parser->GetTextInt(i, false);
        parser->GetTextInt(i, true);
        parser->GetTextDouble(d, false);
        parser->GetTextDouble(d, true);
        for (const char* p : kDatePatterns)
            parser->GetTextDate(dt, p);
        parser->GetTextTime(dt, COleDateTime(1899, 12, 30, 0, 0, 0));
        parser->GetTextIsoDateTime(dt);
        return name != "stopend";
    }

    Observer* m_child = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Observer child;
    Observer root;
    root.m_child = &child;

    CKxXMLParser fromString(&root);
    fromString.ParseString(fuzz::Text(bytes));
    (void)fromString.GetErrorText();

    CKxXMLParser fromFile(&root);
    fromFile.ParseFile(wxString::FromUTF8(fuzz::WriteFile("doc.xml", bytes)));
    (void)fromFile.GetErrorText();
    // A parser is used again after Reset.
    fromFile.Reset();
    fromFile.ParseString(KxFromAnsi(bytes));
    return 0;
}
