/*
 * Reads a report layout from an XML file into a Layout, or refuses it with a text for the user.
 * LoadLayout clears the layout, looks at the first eight bytes, lets the parser report elements to
 * LayoutReader, and then checks the query, the sizes and the detail height. For a start tag
 * LayoutReader makes a short-lived ElementReader, which converts attributes and notes which names
 * were asked for, so its Done has to come after the reads. The band opened by one tag stays
 * current until its end tag, and items in between go into it. The first failure is kept in one
 * shared error string, and later ones do not replace it.
 */
#include "views/report/ReportExpr.h"

#include "bridge/KxUtf8.h"
#include "core/xml/KxXMLParser.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "views/ViewIds.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

namespace QvReport {
namespace {
std::string Utf8(const wxString& s)
{
    // The view points into what wc_str() returns, which lasts to the end of this expression, so
    // the encoding has to happen within it.
    return KxUtf8::Encode(std::wstring_view(s.wc_str(), s.length()), KxUtf8::kKeep);
}

std::string Say(unsigned id) { return QvChosenText(id).utf8_string(); }

// The chosen text serves as the format string: its placeholders must match args in type and order,
// in each language the text exists in.
template <typename... Args>
std::string SayWith(unsigned id, Args... args)
{
    return wxString::Format(QvChosenText(id), args...).utf8_string();
}

// A layout's number: a decimal number, with an exponent if need be
// ("1e9"), blanks around it allowed; the whole value or nothing.
bool ReadNumber(std::string text, double& out)
{
    // Text of blanks alone has no first character and is refused here, so text[0] below is there
    // to read.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // from_chars takes a minus but no plus, so a leading plus is stepped over by hand. Without the
    // check for a minus after it, "+-5" would pass as -5.
    const size_t at = text[0] == '+' ? 1 : 0;
    if (at == 1 && (text.size() < 2 || text[1] == '-'))
        return false;
    // Digits and the point only: no "inf", "nan" or hexadecimal.
    if (at >= text.size() || text.find_first_not_of("0123456789.eE+-", at) != std::string::npos)
        return false;
    double value = 0;
    // from_chars ignores the locale, so the decimal sign is a point on any system. It stops at the
    // first character that does not fit: "1.2.3" ends after "1.2" and is refused because end is
    // not the end of the text; "1e999" is refused through ec.
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    // Written only on success, so a caller's default survives a refused text.
    out = value;
    return true;
}

// Reads one layout element: every attribute it gives is read whole or the
// layout is refused, an attribute the element does not know included (a
// misspelt name would otherwise leave its default in place unsaid).
class ElementReader
{
public:
    // Keeps references to element and error, so both must outlive the reader; OnStartElement uses
    // it as a local within one call.
    ElementReader(CKxXMLParser* p, const std::string& element, std::string& error)
        : m_p(p), m_element(element), m_error(error)
    {
    }

    // Returns true even when the attribute is absent, leaving out as it was; the result is there
    // so reads can be chained. The name counts as known either way.
    bool Text(const char* name, std::string& out)
    {
        m_known.insert(name);
        CString value;
        if (m_p->GetAttribute(name, value))
            out = value.utf8_string();
        return true;
    }
    bool Has(const char* name)
    {
        m_known.insert(name);
        return m_p->HasAttribute(name);
    }
    bool Number(const char* name, double& out)
    {
        std::string text;
        // An absent attribute keeps the default, while one that is given but empty, such as
        // margin="", reaches ReadNumber and is refused.
        if (!Text(name, text) || !m_p->HasAttribute(name) || ReadNumber(text, out))
            return true;
        return Unreadable(name, text, Say(IDS_VIEW_LAYOUT_A_NUMBER));
    }
    bool Whole(const char* name, int& out)
    {
        std::string text;
        if (!Text(name, text) || !m_p->HasAttribute(name))
            return true;
        double value = 0;
        // The test is on the value, not the spelling: "1e2" gives 100, "2.5" is refused. The limit
        // must be checked before the cast, as converting a double outside the range of int is
        // undefined.
        if (ReadNumber(text, value) && value == std::floor(value) && std::fabs(value) <= INT_MAX)
        {
            out = static_cast<int>(value);
            return true;
        }
        return Unreadable(name, text, Say(IDS_VIEW_LAYOUT_A_WHOLE_NUMBER));
    }
    bool Flag(const char* name, bool& out)
    {
        std::string text;
        if (!Text(name, text) || !m_p->HasAttribute(name))
            return true;
        // Compared exactly, so "True" or "yes" is refused.
        if (text == "1" || text == "true")
            out = true;
        else if (text == "0" || text == "false")
            out = false;
        else
            return Unreadable(name, text, Say(IDS_VIEW_LAYOUT_ONE_OR_ZERO));
        return true;
    }
    // One of the words; out is its place among them.
    bool Choice(const char* name, const std::vector<const char*>& words, int& out)
    {
        std::string text;
        if (!Text(name, text) || !m_p->HasAttribute(name))
            return true;
        // Collects the words passed over, so that when none matches the message can list the whole
        // choice, such as "left, right, center".
        std::string list;
        for (size_t i = 0; i < words.size(); ++i)
        {
            if (text == words[i])
            {
                out = static_cast<int>(i);
                return true;
            }
            list += (i ? ", " : "") + std::string(words[i]);
        }
        return Unreadable(name, text, list);
    }
    // After the element's attributes are read: none is left unknown.
    bool Done()
    {
        // An attribute is known only if some read asked for it. Reads made for just one kind of
        // element thus also refuse the attribute elsewhere: rows on a group ends here.
        for (const std::string& name : m_p->AttributeNames())
            if (!m_known.count(name))
                return Fail(SayWith(IDS_VIEW_LAYOUT_UNKNOWN_ATTRIBUTE, wxString::FromUTF8(m_element),
                                    wxString::FromUTF8(Cut(name))));
        return true;
    }
    bool Fail(const std::string& text)
    {
        // Keeps the first reason, and returns false so that callers can write "return
        // read.Fail(...)".
        if (m_error.empty())
            m_error = text;
        return false;
    }

private:
    // A long value is named by its start, cut between characters.
    static std::string Cut(const std::string& text)
    {
        // The limit of 40 counts bytes, not characters.
        const size_t cut = KxUtf8::StartOfCharacter(text, std::min<size_t>(text.size(), 40));
        return text.substr(0, cut) + (cut < text.size() ? "…" : "");
    }
    bool Unreadable(const char* name, const std::string& text, const std::string& takes)
    {
        return Fail(SayWith(IDS_VIEW_LAYOUT_VALUE_UNREADABLE, name, wxString::FromUTF8(Cut(text)),
                            wxString::FromUTF8(m_element), wxString::FromUTF8(takes)));
    }

    CKxXMLParser* m_p;
    const std::string& m_element;
    std::string& m_error;
    // Names asked for so far, whether or not the element gives them; Done compares against it.
    std::set<std::string> m_known;
};

// Fills the layout while the parser runs. OnStartElement handles attributes, OnEndElement the text
// of the query clauses, since that is complete only at the end tag.
class LayoutReader : public IKxXMLParserObserver
{
public:
    explicit LayoutReader(Layout& layout) : m_layout(layout) {}
    // The first reason for a refusal, in UTF-8. While it is empty LoadLayout turns to the parser's
    // own message.
    std::string error;

    bool OnStartElement(CKxXMLParser* p, const std::string& name) override
    {
        ElementReader read(p, name, error);
        // Kept for Expression, which names the element when a required attribute is missing.
        m_element = name;
        if (name == "report")
        {
            // The layout counts orientation from 1, Choice from 0: "landscape" is place 1 and is
            // stored as 2. Taking one off first and adding it back lets an absent attribute keep
            // the default.
            int orientation = m_layout.orientation - 1;
            if (!read.Choice("orientation", {"portrait", "landscape"}, orientation) ||
                !read.Number("margin", m_layout.margin) || !read.Number("fontsize", m_layout.fontSize))
                return false;
            m_layout.orientation = orientation + 1;
            return read.Done();
        }
        // These take no attributes, so Done refuses any; their text is fetched in OnEndElement.
        if (name == "query" || name == "select" || name == "from" || name == "where" || name == "orderby")
            return read.Done();
        if (name == "parameter" || name == "sum")
            return ReadDeclaration(read, name) && read.Done();
        // Null for a name that is no band, which then goes on to the test for items.
        Band* band = name == "pageheader"     ? &m_layout.pageHeader
                     : name == "columnheader" ? &m_layout.columnHeader
                     : name == "detail"       ? &m_layout.detail
                     : name == "group"        ? &m_layout.groupHeader
                     : name == "pagefooter"   ? &m_layout.pageFooter
                     : name == "reportfooter" ? &m_layout.reportFooter
                                              : nullptr;
        if (band)
        {
            m_band = band;
            if (!read.Number("height", band->height))
                return false;
            // Asked for on the detail band only, so that Done refuses rows on the others; the same
            // goes for expr on a group.
            if (name == "detail" && !read.Whole("rows", m_layout.rowsPerPage))
                return false;
            if (name == "group" && !Expression(read, "expr", m_layout.groupBy, true))
                return false;
            return read.Done();
        }
        if (name == "text" || name == "field" || name == "line" || name == "box")
            return ReadItem(read, name) && read.Done();
        return read.Fail(SayWith(IDS_VIEW_LAYOUT_UNKNOWN_ELEMENT, wxString::FromUTF8(name)));
    }

    // Closing a band clears m_band, so an item after it is refused by ReadItem until another band
    // opens.
    bool OnEndElement(CKxXMLParser* p, const std::string& name) override
    {
        CString text;
        if (name == "select" || name == "from" || name == "where" || name == "orderby")
        {
            p->GetText(text);
            const std::string t = Utf8(text);
            // The layout gives the bare clause and the keyword is added here: "name, qty" becomes
            // "SELECT name, qty ". The trailing blank separates it from the clause that follows.
            // An empty where or orderby yields no clause at all, as a keyword alone would break
            // the statement.
            if (name == "select")
                m_layout.query.select = "SELECT " + t + " ";
            else if (name == "from")
                m_layout.query.from = "FROM " + t + " ";
            else if (name == "where")
                m_layout.query.where = t.empty() ? std::string() : "WHERE " + t + " ";
            else
                m_layout.query.order = t.empty() ? std::string() : "ORDER BY " + t;
        }
        else if (name == "pageheader" || name == "columnheader" || name == "detail" || name == "group" ||
                 name == "pagefooter" || name == "reportfooter")
            m_band = nullptr;
        return true;
    }

private:
    // Reads an attribute as an expression. When it is absent, an optional one leaves out untouched
    // and succeeds, a required one fails; when it is given it must parse, optional or not.
    bool Expression(ElementReader& read, const char* attribute, ExprPtr& out, bool required)
    {
        std::string text;
        const bool given = read.Has(attribute);
        if (!given)
            return !required ||
                   read.Fail(SayWith(IDS_VIEW_LAYOUT_ATTRIBUTE_MISSING, wxString::FromUTF8(m_element), attribute));
        read.Text(attribute, text);
        std::string problem;
        out = ParseExpr(text, problem);
        return out || read.Fail(problem);
    }

    bool ReadDeclaration(ElementReader& read, const std::string& element)
    {
        std::string name;
        read.Text("name", name);
        if (name.empty())
            return read.Fail(SayWith(IDS_VIEW_LAYOUT_WITHOUT_NAME, wxString::FromUTF8(element)));
        if (element == "sum")
        {
            Sum sum;
            // Expressions hold names in lower case, so a sum declared as "Total" is stored as
            // "total" to match them.
            sum.name = Utf8(wxString::FromUTF8(name).Lower());
            if (!Expression(read, "expr", sum.expr, true) || !Expression(read, "offset", sum.offset, false) ||
                !read.Flag("carry", sum.carry))
                return false;
            m_layout.sums.push_back(sum);
            return true;
        }
        Parameter parameter;
        parameter.name = name;
        // Read before the default, because the type decides how that is read: place 0 is text, 1
        // number, 2 boolean.
        if (!read.Choice("type", {"text", "number", "boolean"}, parameter.type))
            return false;
        parameter.value = parameter.type == 0 ? Value::Str("") : Value::Num(0);
        if (parameter.type == 0)
        {
            std::string value;
            read.Text("default", value);
            parameter.value = Value::Str(value);
        }
        else if (parameter.type == 1)
        {
            double value = 0;
            if (!read.Number("default", value))
                return false;
            parameter.value = Value::Num(value);
        }
        else
        {
            bool value = false;
            if (!read.Flag("default", value))
                return false;
            // A boolean is kept as a number: default="true" gives 1, and no default gives 0.
            parameter.value = Value::Num(value ? 1 : 0);
        }
        m_layout.parameters.push_back(parameter);
        return true;
    }

    bool ReadItem(ElementReader& read, const std::string& element)
    {
        if (!m_band)
            return read.Fail(SayWith(IDS_VIEW_LAYOUT_OUTSIDE_BAND, wxString::FromUTF8(element)));
        Item item;
        item.kind = element == "text"    ? Item::Text
                    : element == "field" ? Item::Field
                    : element == "line"  ? Item::Line
                                         : Item::Box;
        // The chain stops at the first value that cannot be read. These attributes are accepted on
        // all four kinds of item, so a line may carry align without being refused.
        if (!read.Number("x", item.x) || !read.Number("y", item.y) || !read.Number("w", item.w) ||
            !read.Number("h", item.h) || !read.Number("width", item.lineWidth) || !read.Number("size", item.size) ||
            !read.Flag("bold", item.bold) || !read.Flag("wrap", item.wrap) || !read.Flag("fill", item.fill) ||
            !read.Flag("always", item.always) || !read.Choice("align", {"left", "right", "center"}, item.align))
            return false;
        if (item.kind == Item::Text)
        {
            std::string en, de;
            read.Text("en", en);
            // Only an absent de falls back to the en text; de="" stays empty, which allows a text
            // that shows in one language only.
            if (!read.Has("de"))
                de = en;
            read.Text("de", de);
            item.en = en;
            item.de = de;
        }
        if (item.kind == Item::Field && !Expression(read, "expr", item.expr, true))
            return false;
        if (!Expression(read, "visible", item.visible, false))
            return false;
        // Reached only once the item is read whole. Done still runs after this in OnStartElement,
        // and a failure there refuses the whole layout, item included.
        m_band->items.push_back(std::move(item));
        return true;
    }

    Layout& m_layout;
    // Points into m_layout; null outside a band.
    Band* m_band = nullptr;
    std::string m_element;
};

bool Within(double v, double low, double high)
{
    return v >= low && v <= high; // false for a value that is no number
}

std::string Number(double v)
{
    // Used for messages only: %g gives six significant digits, which fits well within 32
    // characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Sizes a page can hold: a layout with a size out of range is refused, so no
// page is laid out with a negative font or a frozen row loop.
bool CheckSizes(const Layout& layout, std::string& reason)
{
    // Lengths are in millimetres.
    constexpr double kMaxMm = 1000, kMaxFont = 100, kMaxLine = 10;
    constexpr int kMaxRows = 500;
    auto fail = [&reason](const std::string& what, double value) {
        reason = wxString::Format(QvChosenText(IDS_VIEW_LAYOUT_VALUE_OUT_OF_RANGE), wxString::FromUTF8(what),
                                  Number(value))
                     .utf8_string();
        return false;
    };
    if (!Within(layout.margin, 0, 50))
        return fail(Say(IDS_VIEW_LAYOUT_MARGIN), layout.margin);
    if (!Within(layout.fontSize, 1, kMaxFont))
        return fail(Say(IDS_VIEW_LAYOUT_FONT_SIZE), layout.fontSize);
    for (const Band* band : {&layout.pageHeader, &layout.columnHeader, &layout.detail, &layout.groupHeader,
                             &layout.pageFooter, &layout.reportFooter})
    {
        // 297 is the long side of an A4 page. A height of 0 passes here; LoadLayout refuses it
        // afterwards for the detail band alone.
        if (!Within(band->height, 0, 297))
            return fail(Say(IDS_VIEW_LAYOUT_BAND_HEIGHT), band->height);
        for (const Item& item : band->items)
        {
            // Negative places and extents are allowed in general; a text or field is held to a
            // width of at least 0 further down.
            for (double v : {item.x, item.y, item.w, item.h})
                if (!Within(v, -kMaxMm, kMaxMm))
                    return fail(Say(IDS_VIEW_LAYOUT_ITEM_PLACE), v);
            // 0 is let through although it lies below the range; any other size, such as 0.5, must
            // be within 1 to 100.
            if (item.size != 0 && !Within(item.size, 1, kMaxFont))
                return fail(Say(IDS_VIEW_LAYOUT_FONT_SIZE), item.size);
            if (!Within(item.lineWidth, 0, kMaxLine))
                return fail(Say(IDS_VIEW_LAYOUT_LINE_WIDTH), item.lineWidth);
            if ((item.kind == Item::Text || item.kind == Item::Field) && item.w < 0)
                return fail(Say(IDS_VIEW_LAYOUT_TEXT_WIDTH), item.w);
        }
    }
    // Height of an A4 page: 210 mm in landscape (2), otherwise 297 mm.
    const double page = layout.orientation == 2 ? 210 : 297;
    // What is left for rows, group header and report footer not counted. Portrait with margin 10,
    // page header 20, column header 8 and page footer 10 leaves 297 - 20 - 20 - 8 - 10 = 239 mm:
    // 39 rows of 6 mm need 234 and fit, 40 need 240 and are refused. If the headers and footer
    // overfill the page, room is negative and even 0 rows fail. The 1e-6 absorbs rounding in sums
    // of fractional heights.
    const double room =
        page - 2 * layout.margin - layout.pageHeader.height - layout.columnHeader.height - layout.pageFooter.height;
    if (layout.rowsPerPage < 0 || layout.rowsPerPage > kMaxRows ||
        layout.rowsPerPage * layout.detail.height > room + 1e-6)
    {
        reason =
            wxString::Format(QvChosenText(IDS_VIEW_LAYOUT_ROWS_DO_NOT_FIT), layout.rowsPerPage).utf8_string();
        return false;
    }
    return true;
}
} // namespace

// On false the layout may be partly filled and must not be used; reason is set only then.
bool LoadLayout(const wxString& path, Layout& layout, wxString& reason)
{
    // Reading overwrites only what the file gives and appends to lists, so leftovers of an earlier
    // load would mix in.
    layout = Layout();
    std::ifstream file(path.fn_str(), std::ios::binary);
    char head[8] = {};
    // A file shorter than eight bytes fails here too and is reported as unreadable.
    if (!file || !file.read(head, sizeof head))
    {
        reason = QvChosenText(IDS_VIEW_LAYOUT_FILE_UNREADABLE);
        return false;
    }
    // A file starting with these bytes gets a message of its own instead of an XML error. memcmp
    // compares raw bytes, so it does not matter that head is plain char.
    static const unsigned char compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(head, compound, sizeof compound) == 0)
    {
        reason = QvChosenText(IDS_VIEW_LAYOUT_BINARY);
        return false;
    }
    LayoutReader reader(layout);
    CKxXMLParser parser(&reader);
    if (!parser.ParseFile(path))
    {
        // The most specific reason wins: the reader's own, then the parser's, then a general text,
        // so the user is not left with an empty message.
        reason = wxString::FromUTF8(reader.error);
        if (reason.empty())
            reason = parser.GetErrorText();
        if (reason.empty())
            reason = QvChosenText(IDS_VIEW_LAYOUT_NOT_WELL_FORMED);
        return false;
    }
    // where and order may stay empty; these two clauses are required.
    if (layout.query.select.empty() || layout.query.from.empty())
    {
        reason = QvChosenText(IDS_VIEW_LAYOUT_NO_QUERY);
        return false;
    }
    std::string problem;
    if (!CheckSizes(layout, problem))
    {
        reason = wxString::FromUTF8(problem);
        return false;
    }
    // CheckSizes has already refused negative heights, so this catches 0: a detail band that is
    // missing its height or leaves no space for a row.
    if (layout.detail.height <= 0)
    {
        reason = QvChosenText(IDS_VIEW_LAYOUT_NO_DETAIL);
        return false;
    }
    return true;
}
} // namespace QvReport
