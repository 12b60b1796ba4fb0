#include "views/report/ReportExpr.h"

#include "core/KxXMLParser.h"
#include "core/TextChoice.h"
#include "core/Translator.h"
#include "views/ViewIds.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace QvReport {
namespace {
std::string Utf8(const wxString& s)
{
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

class LayoutReader : public IKxXMLParserObserver
{
public:
    explicit LayoutReader(Layout& layout) : m_layout(layout) {}
    std::string error;

    bool OnStartElement(CKxXMLParser* p, const std::string& name) override
    {
        if (name == "report")
        {
            CString orientation;
            if (p->GetAttribute("orientation", orientation))
                m_layout.orientation = orientation == "landscape" ? 2 : 1;
            p->GetAttributeDouble("margin", m_layout.margin, false);
            p->GetAttributeDouble("fontsize", m_layout.fontSize, false);
            return true;
        }
        if (name == "query" || name == "select" || name == "from" || name == "where" || name == "orderby")
            return true;
        if (name == "parameter" || name == "sum")
            return ReadDeclaration(p, name);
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
            p->GetAttributeDouble("height", band->height, false);
            if (name == "detail")
                p->GetAttributeInt("rows", m_layout.rowsPerPage, false);
            if (name == "group")
                return Expression(p, "expr", m_layout.groupBy, true);
            return true;
        }
        if (name == "text" || name == "field" || name == "line" || name == "box")
            return ReadItem(p, name);
        return Fail("unknown element <" + name + ">");
    }

    bool OnEndElement(CKxXMLParser* p, const std::string& name) override
    {
        CString text;
        if (name == "select" || name == "from" || name == "where" || name == "orderby")
        {
            p->GetText(text);
            const std::string t = Utf8(text);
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
    bool Fail(const std::string& text)
    {
        if (error.empty())
            error = text;
        return false;
    }

    bool Expression(CKxXMLParser* p, const char* attribute, ExprPtr& out, bool required)
    {
        CString text;
        if (!p->GetAttribute(attribute, text))
            return !required || Fail(std::string("an element lacks its attribute \"") + attribute + "\"");
        std::string problem;
        out = ParseExpr(Utf8(text), problem);
        return out || Fail(problem);
    }

    bool ReadDeclaration(CKxXMLParser* p, const std::string& element)
    {
        CString name;
        if (!p->GetAttribute("name", name) || name.empty())
            return Fail("<" + element + "> without a name");
        if (element == "sum")
        {
            Sum sum;
            sum.name = Utf8(name.Lower());
            if (!Expression(p, "expr", sum.expr, true) || !Expression(p, "offset", sum.offset, false))
                return false;
            p->GetAttributeBool("carry", sum.carry);
            m_layout.sums.push_back(sum);
            return true;
        }
        Parameter parameter;
        parameter.name = Utf8(name);
        CString type, value;
        p->GetAttribute("type", type);
        parameter.type = type == "number" ? 1 : type == "boolean" ? 2 : 0;
        if (p->GetAttribute("default", value))
            parameter.value = parameter.type == 0   ? Value::Str(Utf8(value))
                              : parameter.type == 1 ? Value::Num(std::atof(Utf8(value).c_str()))
                                                    : Value::Num(value == "true" || value == "1" ? 1 : 0);
        else
            parameter.value = parameter.type == 0 ? Value::Str("") : Value::Num(0);
        m_layout.parameters.push_back(parameter);
        return true;
    }

    bool ReadItem(CKxXMLParser* p, const std::string& element)
    {
        if (!m_band)
            return Fail("<" + element + "> outside a band");
        Item item;
        item.kind = element == "text"    ? Item::Text
                    : element == "field" ? Item::Field
                    : element == "line"  ? Item::Line
                                         : Item::Box;
        p->GetAttributeDouble("x", item.x, false);
        p->GetAttributeDouble("y", item.y, false);
        p->GetAttributeDouble("w", item.w, true);
        p->GetAttributeDouble("h", item.h, true);
        p->GetAttributeDouble("width", item.lineWidth, false);
        p->GetAttributeDouble("size", item.size, false);
        p->GetAttributeBool("bold", item.bold);
        p->GetAttributeBool("wrap", item.wrap);
        p->GetAttributeBool("fill", item.fill);
        p->GetAttributeBool("always", item.always);
        CString align, en, de;
        if (p->GetAttribute("align", align))
            item.align = align == "right" ? 1 : align == "center" ? 2 : 0;
        if (item.kind == Item::Text)
        {
            p->GetAttribute("en", en);
            if (!p->GetAttribute("de", de))
                de = en;
            item.en = Utf8(en);
            item.de = Utf8(de);
        }
        if (item.kind == Item::Field && !Expression(p, "expr", item.expr, true))
            return false;
        if (!Expression(p, "visible", item.visible, false))
            return false;
        m_band->items.push_back(std::move(item));
        return true;
    }

    Layout& m_layout;
    Band* m_band = nullptr;
};
std::string Say(unsigned id) { return QvChosenText(id).utf8_string(); }

bool Within(double v, double low, double high)
{
    return v >= low && v <= high; // false for a value that is no number
}

std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Sizes a page can hold: a layout with a size out of range is refused, so no
// page is laid out with a negative font or a frozen row loop.
bool CheckSizes(const Layout& layout, std::string& reason)
{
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
        if (!Within(band->height, 0, 297))
            return fail(Say(IDS_VIEW_LAYOUT_BAND_HEIGHT), band->height);
        for (const Item& item : band->items)
        {
            for (double v : {item.x, item.y, item.w, item.h})
                if (!Within(v, -kMaxMm, kMaxMm))
                    return fail(Say(IDS_VIEW_LAYOUT_ITEM_PLACE), v);
            if (item.size != 0 && !Within(item.size, 1, kMaxFont))
                return fail(Say(IDS_VIEW_LAYOUT_FONT_SIZE), item.size);
            if (!Within(item.lineWidth, 0, kMaxLine))
                return fail(Say(IDS_VIEW_LAYOUT_LINE_WIDTH), item.lineWidth);
            if ((item.kind == Item::Text || item.kind == Item::Field) && item.w < 0)
                return fail(Say(IDS_VIEW_LAYOUT_TEXT_WIDTH), item.w);
        }
    }
    const double page = layout.orientation == 2 ? 210 : 297;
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

bool LoadLayout(const wxString& path, Layout& layout, wxString& reason)
{
    layout = Layout();
    std::ifstream file(path.fn_str(), std::ios::binary);
    char head[8] = {};
    if (!file || !file.read(head, sizeof head))
    {
        reason = "The file cannot be read.";
        return false;
    }
    static const unsigned char compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(head, compound, sizeof compound) == 0)
    {
        reason = "The file is a layout in a binary format of another report program; this program reads its own "
                 "XML layouts only.";
        return false;
    }
    LayoutReader reader(layout);
    CKxXMLParser parser(&reader);
    if (!parser.ParseFile(path))
    {
        reason = wxString::FromUTF8(reader.error);
        if (reason.empty())
            reason = parser.GetErrorText();
        if (reason.empty())
            reason = "The file is not a well-formed XML layout.";
        return false;
    }
    if (layout.query.select.empty() || layout.query.from.empty())
    {
        reason = "The layout has no query (<select> and <from>).";
        return false;
    }
    if (layout.detail.height <= 0)
    {
        reason = "The layout has no detail band with a height.";
        return false;
    }
    std::string problem;
    if (!CheckSizes(layout, problem))
    {
        reason = wxString::FromUTF8(problem);
        return false;
    }
    return true;
}
} // namespace QvReport
