#include "views/report/ReportExpr.h"

#include "core/KxDb.h"
#include "core/KxFileUtil.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>
#include <wx/filename.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <unistd.h>
#include <unordered_map>

namespace QvReport
{
namespace
{
constexpr double kPointsPerMm = 72.0 / 25.4;

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

bool ReadRows(KxDbSession& session, const wxString& jetSql, Rows& out, wxString& reason)
{
    out = Rows();
    sqlite3_stmt* stmt = nullptr;
    auto errors = [&session]() {
        wxString text;
        for (const KxDbError& e : session.Errors())
            text += (text.empty() ? "" : "\n") + e.description;
        return text;
    };
    if (!session.Prepare(jetSql, &stmt))
    {
        reason = errors();
        return false;
    }
    // A layout only reads: a statement that would write is refused unrun.
    if (!sqlite3_stmt_readonly(stmt))
    {
        sqlite3_finalize(stmt);
        reason = "The layout's query would change the logbook; a layout may only read.";
        return false;
    }
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c)
        out.columns.push_back(Lower(sqlite3_column_name(stmt, c)));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        std::vector<Value> row(columns);
        for (int c = 0; c < columns; ++c)
        {
            switch (sqlite3_column_type(stmt, c))
            {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: row[c] = Value::Num(sqlite3_column_double(stmt, c)); break;
            case SQLITE_NULL: break;
            default:
                row[c] = Value::Str(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
            }
        }
        out.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        reason = wxString::FromUTF8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Text is laid out once, by one Pango context of a fixed resolution (72: one
// unit is one point) without hinting, so a text breaks and measures alike in
// the PDF, on paper and on screen. Equal texts share their layout.
struct Document::Impl
{
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::vector<PangoLayout*> layouts;
    std::vector<std::string> texts;
    std::unordered_map<std::string, int> cache;

    Impl()
    {
        fontMap = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72.0);
        context = pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
    }
    ~Impl()
    {
        for (PangoLayout* layout : layouts)
            g_object_unref(layout);
        g_object_unref(context);
        g_object_unref(fontMap);
    }

    // The width in points of the widest word of a text in a font of a size.
    static double WidestWord(PangoLayout* layout, PangoFontDescription* font, double size, const std::string& text)
    {
        pango_font_description_set_size(font, static_cast<int>(size * PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        pango_layout_set_width(layout, -1);
        double widest = 0;
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find_first_of(" \n\t", start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
            {
                pango_layout_set_text(layout, text.data() + start, static_cast<int>(end - start));
                int w = 0, h = 0;
                pango_layout_get_size(layout, &w, &h);
                widest = std::max(widest, static_cast<double>(w) / PANGO_SCALE);
            }
            start = end + 1;
        }
        return widest;
    }

    // A line wider than its box is set smaller, down to half its size, so a
    // number (a total) shows whole; only a longer text is cut with "…".
    static void ShrinkToWidth(PangoLayout* layout, double size, double width)
    {
        pango_layout_set_width(layout, -1);
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        const double natural = static_cast<double>(w) / PANGO_SCALE;
        if (natural > width && natural > 0 && width > 0)
        {
            PangoFontDescription* font = pango_font_description_copy(pango_layout_get_font_description(layout));
            pango_font_description_set_size(font, static_cast<int>(std::max(size * 0.5, size * width / natural * 0.98) * PANGO_SCALE));
            pango_layout_set_font_description(layout, font);
            pango_font_description_free(font);
        }
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    }

    // The layout of a text in a box width (points); its height in points.
    int Layout(const std::string& text, double size, bool bold, double width, int align, bool wrap, double& height)
    {
        char key[64];
        std::snprintf(key, sizeof key, "%.1f|%d|%.1f|%d|%d|", size, bold, width, align, wrap);
        const std::string k = key + text;
        auto found = cache.find(k);
        int index;
        if (found != cache.end())
            index = found->second;
        else
        {
            PangoLayout* layout = pango_layout_new(context);
            PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
            pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            if (wrap)
            {
                // A wrapped text breaks between words only: the font shrinks
                // until its longest word fits the width (down to 60 %).
                const double widest = WidestWord(layout, font, size, text);
                if (widest > width && widest > 0)
                    size = std::max(size * 0.6, size * width / widest * 0.98);
            }
            pango_font_description_set_size(font, static_cast<int>(size * PANGO_SCALE));
            pango_layout_set_font_description(layout, font);
            pango_font_description_free(font);
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_alignment(layout, align == 1 ? PANGO_ALIGN_RIGHT : align == 2 ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
            if (!wrap)
            {
                pango_layout_set_single_paragraph_mode(layout, TRUE);
                pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            }
            else
                pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
            if (!wrap)
                ShrinkToWidth(layout, size, width);
            index = static_cast<int>(layouts.size());
            layouts.push_back(layout);
            texts.push_back(text);
            cache.emplace(k, index);
        }
        int w = 0, h = 0;
        pango_layout_get_size(layouts[index], &w, &h);
        height = static_cast<double>(h) / PANGO_SCALE;
        return index;
    }
};

Document::Document() : m_impl(std::make_unique<Impl>()) {}
Document::~Document() = default;

namespace
{
// Names while a band is filled: page numbers, sums, fields, parameters.
class BandScope : public Scope
{
public:
    const Context* context = nullptr;
    const Rows* rows = nullptr;
    const std::vector<double>* page = nullptr;
    const std::vector<double>* previous = nullptr;
    const std::vector<double>* running = nullptr;
    std::unordered_map<std::string, int> columnIndex;
    std::unordered_map<std::string, int> sumIndex;
    int row = -1; // the current row; -1 outside the detail
    int pageNumber = 0, pageCount = 0;

    bool Lookup(const std::string& name, Value& value) const override
    {
        if (name == "pagenumber")
            return value = Value::Num(pageNumber), true;
        if (name == "pagecount")
            return value = Value::Num(pageCount), true;
        if (name == "title")
            return value = Value::Str(context->title), true;
        if (name == "rownumber")
            return value = Value::Num(row + 1), true;
        const size_t dot = name.find('.');
        if (dot != std::string::npos)
        {
            auto sum = sumIndex.find(name.substr(dot + 1));
            if (sum == sumIndex.end())
                return false;
            const std::string kind = name.substr(0, dot);
            const int i = sum->second;
            if (kind == "page")
                value = Value::Num((*page)[i]);
            else if (kind == "previous")
                value = Value::Num((*previous)[i]);
            else if (kind == "total")
                value = Value::Num((*previous)[i] + (*page)[i]);
            else if (kind == "running")
                value = Value::Num((*running)[i]);
            else
                return false;
            return true;
        }
        auto column = columnIndex.find(name);
        if (column != columnIndex.end())
        {
            value = row >= 0 && row < static_cast<int>(rows->rows.size()) ? rows->rows[row][column->second] : Value();
            return true;
        }
        auto parameter = context->parameters.find(name);
        if (parameter != context->parameters.end())
            return value = parameter->second, true;
        return false;
    }

    bool CallFunction(const std::string& name, const std::vector<Value>& args, Value& out,
                      std::string& problem) const override
    {
        auto function = context->functions.find(name);
        if (function == context->functions.end())
            return false;
        if (!function->second(args, out, problem) && problem.empty())
            problem = "the function \"" + name + "\" cannot use its arguments";
        return true;
    }
};

// One page's slots: a row of the data or a group header before a row.
struct Slot
{
    int row;
    bool groupHeader;
};
} // namespace

bool Document::Build(const Layout& layout, const Rows& rows, const Context& given, wxString& reason,
                     const Rows* carried)
{
    // A declared parameter nobody answered keeps the layout's default.
    Context context = given;
    ClearFormatCache();
    for (const Parameter& parameter : layout.parameters)
        context.parameters.emplace(Lower(parameter.name), parameter.value);
    m_pages.clear();
    const bool landscape = layout.orientation == 2;
    const double widthMm = landscape ? 297 : 210, heightMm = landscape ? 210 : 297;
    m_width = widthMm * kPointsPerMm;
    m_height = heightMm * kPointsPerMm;
    m_margin = layout.margin * kPointsPerMm;
    Value english;
    auto found = context.parameters.find("isenglish");
    const bool isEnglish = found == context.parameters.end() || found->second.IsTrue();

    BandScope scope;
    scope.context = &context;
    scope.rows = &rows;
    for (size_t c = 0; c < rows.columns.size(); ++c)
        scope.columnIndex.emplace(rows.columns[c], static_cast<int>(c));
    for (size_t s = 0; s < layout.sums.size(); ++s)
        scope.sumIndex.emplace(layout.sums[s].name, static_cast<int>(s));

    // First pass: which rows (and group headers) go on which page.
    const double top = layout.margin + layout.pageHeader.height + layout.columnHeader.height;
    const double bottom = heightMm - layout.margin - layout.pageFooter.height;
    const double room = bottom - top;
    if (room < layout.detail.height)
    {
        reason = "The layout's bands leave no room for a row.";
        return false;
    }
    std::vector<std::vector<Slot>> pages(1);
    double used = 0;
    int onPage = 0;
    Value lastGroup;
    bool haveGroup = false;
    std::string error;
    for (int r = 0; r < static_cast<int>(rows.rows.size()); ++r)
    {
        bool header = false;
        if (layout.groupBy)
        {
            scope.row = r;
            Value g;
            if (!layout.groupBy->Eval(scope, g, error))
                break;
            header = !haveGroup || g.AsText() != lastGroup.AsText();
            lastGroup = g;
            haveGroup = true;
        }
        const double need = layout.detail.height + (header ? layout.groupHeader.height : 0);
        const bool full = layout.rowsPerPage > 0 ? onPage >= layout.rowsPerPage : used + need > room + 1e-6;
        if (full && onPage > 0)
        {
            pages.emplace_back();
            used = 0;
            onPage = 0;
        }
        if (header)
            pages.back().push_back({r, true});
        pages.back().push_back({r, false});
        used += need;
        ++onPage;
    }
    if (!error.empty())
    {
        reason = wxString::FromUTF8(error);
        return false;
    }
    const double fixedRoom = layout.rowsPerPage > 0 ? layout.rowsPerPage * layout.detail.height : room;
    const bool footerOnNewPage = layout.reportFooter.height > 0 && used + layout.reportFooter.height > fixedRoom + 1e-6;
    if (footerOnNewPage)
        pages.emplace_back();

    // Second pass: the page count is known; the items are placed.
    const size_t sums = layout.sums.size();
    std::vector<double> page(sums), previous(sums), running(sums);
    scope.page = &page;
    scope.previous = &previous;
    scope.running = &running;
    scope.pageCount = static_cast<int>(pages.size());
    // Each sum starts at its offset (the list's carried totals) and, when it
    // carries, at its own value over the rows the list carries.
    BandScope carriedScope = scope;
    if (carried)
    {
        carriedScope.rows = carried;
        carriedScope.columnIndex.clear();
        for (size_t c = 0; c < carried->columns.size(); ++c)
            carriedScope.columnIndex.emplace(carried->columns[c], static_cast<int>(c));
    }
    scope.row = -1;
    for (size_t s = 0; s < sums; ++s)
    {
        Value v;
        if (layout.sums[s].offset && !layout.sums[s].offset->Eval(scope, v, error))
            break;
        previous[s] = v.AsNumber();
        for (int r = 0; carried && layout.sums[s].carry && r < static_cast<int>(carried->rows.size()); ++r)
        {
            carriedScope.row = r;
            Value c;
            if (!layout.sums[s].expr->Eval(carriedScope, c, error))
                break;
            previous[s] += c.AsNumber();
        }
        if (!error.empty())
            break;
        running[s] = previous[s];
    }
    if (!error.empty())
    {
        reason = wxString::FromUTF8(error);
        return false;
    }

    std::vector<PageItem> items;
    auto place = [&](const Band& band, double y, bool emptyRow) -> bool {
        for (const Item& item : band.items)
        {
            if (emptyRow && !item.always)
                continue;
            if (item.visible && !emptyRow)
            {
                Value v;
                if (!item.visible->Eval(scope, v, error))
                    return false;
                if (!v.IsTrue())
                    continue;
            }
            PageItem p{};
            p.x = static_cast<float>((layout.margin + item.x) * kPointsPerMm);
            p.y = static_cast<float>((y + item.y) * kPointsPerMm);
            p.w = static_cast<float>(item.w * kPointsPerMm);
            p.h = static_cast<float>(item.h * kPointsPerMm);
            p.lineWidth = static_cast<float>(item.lineWidth * kPointsPerMm);
            p.layout = -1;
            if (item.kind == Item::Line || item.kind == Item::Box)
            {
                p.kind = item.kind == Item::Line ? 1 : item.fill ? 3 : 2;
                items.push_back(p);
                continue;
            }
            if (emptyRow)
                continue;
            std::string text;
            if (item.kind == Item::Text)
                text = isEnglish ? item.en : item.de;
            else
            {
                Value v;
                if (!item.expr->Eval(scope, v, error))
                    return false;
                text = v.AsText();
            }
            if (text.empty())
                continue;
            double height = 0;
            p.kind = 0;
            p.layout = m_impl->Layout(text, item.size > 0 ? item.size : layout.fontSize, item.bold, p.w, item.align,
                                      item.wrap, height);
            if (!item.wrap && height < p.h)
                p.y += static_cast<float>((p.h - height) / 2);
            items.push_back(p);
        }
        return true;
    };

    for (size_t n = 0; n < pages.size(); ++n)
    {
        items.clear();
        std::fill(page.begin(), page.end(), 0.0);
        scope.pageNumber = static_cast<int>(n) + 1;
        scope.row = pages[n].empty() ? -1 : pages[n].front().row;
        double y = layout.margin;
        bool ok = place(layout.pageHeader, y, false);
        y += layout.pageHeader.height;
        ok = ok && place(layout.columnHeader, y, false);
        y += layout.columnHeader.height;
        int filled = 0;
        for (const Slot& slot : pages[n])
        {
            scope.row = slot.row;
            if (slot.groupHeader)
            {
                ok = ok && place(layout.groupHeader, y, false);
                y += layout.groupHeader.height;
                continue;
            }
            for (size_t s = 0; s < sums && ok; ++s)
            {
                Value v;
                ok = layout.sums[s].expr->Eval(scope, v, error);
                page[s] += v.AsNumber();
                running[s] += v.AsNumber();
            }
            ok = ok && place(layout.detail, y, false);
            y += layout.detail.height;
            ++filled;
        }
        // A logbook page keeps its ruled rows down to the footer.
        for (; layout.rowsPerPage > 0 && filled < layout.rowsPerPage && ok; ++filled)
        {
            ok = place(layout.detail, y, true);
            y += layout.detail.height;
        }
        const bool last = n + 1 == pages.size();
        if (ok && last && layout.reportFooter.height > 0)
            ok = place(layout.reportFooter, footerOnNewPage ? top : y, false);
        ok = ok && place(layout.pageFooter, bottom, false);
        if (!ok)
        {
            m_pages.clear();
            reason = wxString::FromUTF8(error);
            return false;
        }
        m_pages.push_back(items);
        for (size_t s = 0; s < sums; ++s)
            previous[s] += page[s];
    }
    return true;
}

void Document::SetPaper(double width, double height)
{
    m_paperWidth = width;
    m_paperHeight = height;
}

void Document::OrientPaper(double& width, double& height) const
{
    if (width <= 0 || height <= 0)
    {
        width = m_width;
        height = m_height;
    }
    if ((width > height) != (m_width > m_height))
        std::swap(width, height);
}

double Document::PageWidth() const
{
    double w = m_paperWidth, h = m_paperHeight;
    OrientPaper(w, h);
    return w;
}

double Document::PageHeight() const
{
    double w = m_paperWidth, h = m_paperHeight;
    OrientPaper(w, h);
    return h;
}

void Document::DrawPage(cairo_t* cr, int index, double scale) const
{
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    DrawOnPaper(cr, index, PageWidth(), PageHeight());
    cairo_restore(cr);
}

void Document::DrawOnPaper(cairo_t* cr, int index, double paperWidth, double paperHeight) const
{
    if (index < 0 || index >= PageCount())
        return;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, paperWidth, paperHeight);
    cairo_fill(cr);
    // The design's margins stay the margins from the paper's left and top
    // edges; what lies inside them is scaled to the room inside the paper's.
    const double m = m_margin;
    double s = std::min((paperWidth - 2 * m) / (m_width - 2 * m), (paperHeight - 2 * m) / (m_height - 2 * m));
    if (std::fabs(s - 1) < 1e-9)
        s = 1;
    if (s > 0 && std::isfinite(s))
        cairo_translate(cr, m - m * s, m - m * s);
    else
        s = std::min(paperWidth / m_width, paperHeight / m_height);
    cairo_scale(cr, s, s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const PageItem& item : m_pages[index])
    {
        switch (item.kind)
        {
        case 0:
            cairo_move_to(cr, item.x, item.y);
            pango_cairo_show_layout(cr, m_impl->layouts[item.layout]);
            break;
        case 1:
            cairo_set_line_width(cr, item.lineWidth);
            cairo_move_to(cr, item.x, item.y);
            cairo_line_to(cr, item.x + item.w, item.y + item.h);
            cairo_stroke(cr);
            break;
        case 3:
            cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
            cairo_rectangle(cr, item.x, item.y, item.w, item.h);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            [[fallthrough]];
        default:
            cairo_set_line_width(cr, item.lineWidth);
            cairo_rectangle(cr, item.x, item.y, item.w, item.h);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

std::vector<std::string> Document::PageTexts(int index) const
{
    std::vector<std::string> texts;
    if (index >= 0 && index < PageCount())
        for (const PageItem& item : m_pages[index])
            if (item.kind == 0)
                texts.push_back(m_impl->texts[item.layout]);
    return texts;
}

bool Document::WritePdf(const wxString& path, int first, int last, wxString& reason, double paperWidth,
                        double paperHeight) const
{
    if (paperWidth <= 0 || paperHeight <= 0)
    {
        paperWidth = PageWidth();
        paperHeight = PageHeight();
    }
    OrientPaper(paperWidth, paperHeight);
    first = std::max(first, 0);
    last = std::min(last, PageCount() - 1);
    const wxFileName target(path);
    // What exports killed midway left in this folder goes first.
    KxRemoveAbandonedExports(target.GetPath());
    const wxString temporary = wxFileName(target.GetPath(), "." + target.GetFullName() + wxString::Format(".%d.part", static_cast<int>(getpid()))).GetFullPath();
    cairo_surface_t* surface = cairo_pdf_surface_create(temporary.fn_str(), paperWidth, paperHeight);
    cairo_t* cr = cairo_create(surface);
    for (int page = first; page <= last; ++page)
    {
        DrawOnPaper(cr, page, paperWidth, paperHeight);
        cairo_show_page(cr);
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    errno = 0;
    cairo_surface_finish(surface);
    const int writeError = errno;
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        ::unlink(temporary.fn_str());
        // A failed write says why in the program's language (a full disk).
        reason = status == CAIRO_STATUS_WRITE_ERROR ? KxWriteFailureText(writeError, target.GetPath())
                                                    : wxString::FromUTF8(cairo_status_to_string(status));
        return false;
    }
    if (std::rename(temporary.fn_str(), path.fn_str()) != 0)
    {
        reason = wxString::FromUTF8(std::strerror(errno));
        ::unlink(temporary.fn_str());
        return false;
    }
    return true;
}
} // namespace QvReport
