// Build-time tool: turns the text table res/texts.tsv into a C++ source that
// holds every German and English text of the program, so the program needs no
// data file to find its texts.
//
//   qv_texttablegen <texts.tsv> <output.cpp>
//
// The table has one line per string number: number, TAB, German, TAB,
// English. A text may use the escapes \n (line feed), \t (TAB) and \\ (a
// backslash). An empty German column means the number has no German text; an
// empty English column means English falls back to the German text.
//
// The tool refuses a table with a fault (and the build stops): a line with
// other than three columns, a number out of range, numbers not strictly
// ascending, a line without any text, an unknown escape, a control
// character, bytes that are not UTF-8, or placeholders (%1, %d, %s ...) that
// differ between the two languages of a line.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Line
{
    unsigned id = 0;
    std::string german;
    std::string english;
};

bool Fail(const std::string& file, int lineNo, const std::string& why)
{
    std::cerr << file << ":" << lineNo << ": " << why << "\n";
    return false;
}

// Whether the bytes form valid UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size())
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        unsigned cp = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
        }
        else
            return false;
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000))
            return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Checks the escapes and characters of one text column.
bool CheckText(const std::string& text, std::string& why)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
        {
            why = "control character in a text (write \\n or \\t)";
            return false;
        }
        if (c == '\\')
        {
            if (i + 1 >= text.size() || (text[i + 1] != 'n' && text[i + 1] != 't' && text[i + 1] != '\\'))
            {
                why = "unknown escape (only \\n, \\t and \\\\ are allowed)";
                return false;
            }
            ++i;
        }
    }
    if (!IsUtf8(text))
    {
        why = "text is not UTF-8";
        return false;
    }
    return true;
}

// The placeholders of a text in order of appearance, sorted: "%1".."%9" and
// printf conversions such as "%d", "%s", "%ld", "%0.2f". "%%" is no
// placeholder.
std::vector<std::string> Placeholders(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%')
        {
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (j < text.size() && text[j] >= '1' && text[j] <= '9')
        {
            out.push_back(text.substr(i, 2));
            i = j;
            continue;
        }
        while (j < text.size() && std::string("-+ #0123456789.").find(text[j]) != std::string::npos)
            ++j;
        while (j < text.size() && (text[j] == 'l' || text[j] == 'h'))
            ++j;
        if (j < text.size() && std::string("diuxXsScfeEgG").find(text[j]) != std::string::npos)
        {
            out.push_back(text.substr(i, j - i + 1));
            i = j;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A C++ string literal of a table text. The table's escapes are C escapes
// already; quotes are escaped and bytes above 127 become octal escapes, so
// the generated source is plain ASCII whatever the compiler's source charset.
std::string Literal(const std::string& text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\')
        {
            out += text[i];
            out += text[++i];
        }
        else if (c == '"')
            out += "\\\"";
        else if (c == '?')
            out += "\\?";
        else if (c >= 0x80)
        {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

bool ReadTable(const std::string& file, std::vector<Line>& lines)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        std::cerr << file << ": cannot be read\n";
        return false;
    }
    std::string raw;
    int lineNo = 0;
    bool ok = true;
    while (std::getline(in, raw))
    {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            return Fail(file, lineNo, "carriage return at the end of the line (write the table with LF line ends)");
        if (raw.empty())
            continue;
        std::vector<std::string> cols;
        size_t start = 0;
        for (;;)
        {
            size_t tab = raw.find('\t', start);
            cols.push_back(raw.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (cols.size() != 3)
        {
            ok = Fail(file, lineNo,
                      "expected 3 columns (number, German, English), found " + std::to_string(cols.size()));
            continue;
        }
        const std::string& num = cols[0];
        if (num.empty() || num.size() > 5 || num.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(num) > 65535)
        {
            ok = Fail(file, lineNo, "string number must be 0 to 65535: '" + num + "'");
            continue;
        }
        Line line;
        line.id = static_cast<unsigned>(std::stoul(num));
        line.german = cols[1];
        line.english = cols[2];
        if (!lines.empty() && line.id <= lines.back().id)
            ok = Fail(file, lineNo,
                      "number " + num + " is not above the number of the line before (sorted, no duplicates)");
        if (line.german.empty() && line.english.empty())
            ok = Fail(file, lineNo, "number " + num + " has neither a German nor an English text");
        std::string why;
        if (!CheckText(line.german, why) || !CheckText(line.english, why))
            ok = Fail(file, lineNo, why);
        if (!line.german.empty() && !line.english.empty() && Placeholders(line.german) != Placeholders(line.english))
            ok = Fail(file, lineNo, "number " + num + ": the placeholders of the German and the English text differ");
        lines.push_back(line);
    }
    return ok;
}

bool WriteSource(const std::string& file, const std::vector<Line>& lines)
{
    std::ostringstream out;
    out << "// Generated from res/texts.tsv by qv_texttablegen. Do not edit.\n"
           "#include \"core/text/TextTable.h\"\n\n"
           "namespace\n{\n"
           "const KxTextEntry kEntries[] = {\n";
    for (const Line& line : lines)
    {
        out << "    {" << line.id << ", " << (line.german.empty() ? "nullptr" : Literal(line.german)) << ", "
            << (line.english.empty() ? "nullptr" : Literal(line.english)) << "},\n";
    }
    out << "};\n}\n\n"
           "const KxTextEntry* KxTextTable() { return kEntries; }\n"
           "std::size_t KxTextTableSize() { return sizeof kEntries / sizeof kEntries[0]; }\n";

    // Write beside the target and rename, so an interrupted build never leaves
    // a half-written source that a later build would take as current.
    const std::string temp = file + ".tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o << out.str();
        if (!o.flush())
        {
            std::cerr << temp << ": cannot be written\n";
            return false;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0)
    {
        std::cerr << file << ": cannot be replaced\n";
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: qv_texttablegen <texts.tsv> <output.cpp>\n";
        return 2;
    }
    std::vector<Line> lines;
    if (!ReadTable(argv[1], lines))
        return 1;
    if (lines.empty())
    {
        std::cerr << argv[1] << ": the table is empty\n";
        return 1;
    }
    return WriteSource(argv[2], lines) ? 0 : 1;
}
