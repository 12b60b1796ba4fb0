#include "views/report/ReportExpr.h"

#include "core/db/KxDb.h"
#include "core/base/KxFileUtil.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "views/ViewIds.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <wx/filename.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <deque>
#include <string_view>
#include <unistd.h>
#include <unordered_map>

namespace QvReport {
namespace {
constexpr double kPointsPerMm = 72.0 / 25.4;
// How far a glyph may stand out of its box's side unseen (points).
constexpr float kOverhang = 0.1f;
// The smallest size a text is set smaller to when it is too wide for its
// box (points): smaller print is hard to read. A layout may still ask for a
// smaller size itself.
constexpr double kReadableSize = 6.0;
double SmallestSize(double size) { return std::min(size, kReadableSize); }

// Pango's units in points, held within a million points (some 350 m) of the
// text's corner: a very long line cut short reaches that far and beyond
// (extents near the ends of int), and a place so far off any page is drawn
// nowhere at every zoom, where the drawing's own fixed-point range ends far
// sooner.
double PangoPoints(int64_t units)
{
    constexpr double kFarOff = 1e6;
    return std::clamp(static_cast<double>(units) / PANGO_SCALE, -kFarOff, kFarOff);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

// Said when the print's statement delivers other rows than it counted.
constexpr unsigned kRowsChangedText = 6790;

namespace {
// Prepares a statement that only reads; null with the reason.
std::unique_ptr<CKxDbRowReader> PrepareReading(KxDbSession& session, const wxString& jetSql, wxString& reason)
{
    std::unique_ptr<CKxDbRowReader> reader = CKxDbRowReader::Reading(session, jetSql, reason);
    if (!reader)
        return nullptr;
    // A layout only reads: a statement that would write is refused unrun.
    if (!reader->OnlyReads())
    {
        reason = "The layout's query would change the logbook; a layout may only read.";
        return nullptr;
    }
    return reader;
}

void ReadColumns(const CKxDbRowReader& reader, std::vector<std::string>& columns)
{
    const int count = reader.ColumnCount();
    for (int c = 0; c < count; ++c)
        columns.push_back(Lower(reader.ColumnName(c)));
}

void ReadRow(const CKxDbRowReader& reader, std::vector<Value>& row)
{
    // A row may be one read before: each value is set whole, its text's room
    // kept for the next.
    const int columns = reader.ColumnCount();
    row.resize(columns);
    for (int c = 0; c < columns; ++c)
    {
        Value& value = row[c];
        value.number = 0;
        switch (reader.KindOf(c))
        {
        case CKxDbRowReader::Kind::Integer:
        case CKxDbRowReader::Kind::Number:
            value.kind = Value::Number;
            value.number = reader.Number(c);
            value.text.clear();
            break;
        case CKxDbRowReader::Kind::Null:
            value.kind = Value::Null;
            value.text.clear();
            break;
        case CKxDbRowReader::Kind::Text:
        {
            const std::string_view text = reader.Text(c);
            value.kind = Value::Text;
            value.text.assign(text.data(), text.size());
        }
        }
    }
}
} // namespace

bool ReadRows(KxDbSession& session, const wxString& jetSql, Rows& out, wxString& reason)
{
    out = Rows();
    std::unique_ptr<CKxDbRowReader> reader = PrepareReading(session, jetSql, reason);
    if (!reader)
        return false;
    ReadColumns(*reader, out.columns);
    CKxDbRowReader::Step step;
    while ((step = reader->Advance(reason)) == CKxDbRowReader::Step::Row)
    {
        out.rows.emplace_back();
        ReadRow(*reader, out.rows.back());
    }
    return step == CKxDbRowReader::Step::Done;
}

RowStream::RowStream(std::unique_ptr<KxDbSession> session) : m_session(std::move(session))
{
    m_inTransaction = m_session->Handle() && m_session->RunNative("BEGIN");
}

RowStream::~RowStream() { Finish(); }

void RowStream::Finish()
{
    m_reader.reset();
    if (m_inTransaction)
        m_session->RunNative("COMMIT");
    m_inTransaction = false;
}

bool RowStream::HoldsWritersOff() const { return !m_brief && !m_session->IsWal(); }

bool RowStream::Open(const wxString& jetSql, const wxString& countSql, wxString& reason)
{
    std::unique_ptr<CKxDbRowReader> count =
        PrepareReading(*m_session, countSql.empty() ? jetSql : countSql, reason);
    if (!count)
        return false;
    const CKxDbRowReader::Step step = count->Advance(reason);
    if (step == CKxDbRowReader::Step::Row)
        m_count = static_cast<int>(count->Integer(0));
    else if (step == CKxDbRowReader::Step::Done)
        reason = "not an error";
    count.reset();
    if (step != CKxDbRowReader::Step::Row)
        return false;
    m_reader = PrepareReading(*m_session, jetSql, reason);
    if (!m_reader)
        return false;
    ReadColumns(*m_reader, m_columns);
    // No rows: the statement must say so at once.
    std::vector<Value> none;
    bool done = false;
    return m_count > 0 || Step(none, done, reason);
}

bool RowStream::Step(std::vector<Value>& row, bool& done, wxString& reason)
{
    done = !m_reader;
    if (done)
        return true;
    CKxDbRowReader::Step step = m_reader->Advance(reason);
    if (step == CKxDbRowReader::Step::Row && m_read < m_count)
    {
        ReadRow(*m_reader, row);
        // After the counted last row the statement must end.
        if (++m_read < m_count)
            return true;
        step = m_reader->Advance(reason);
        if (step == CKxDbRowReader::Step::Done)
        {
            Finish();
            return true;
        }
    }
    else if (step == CKxDbRowReader::Step::Done && m_read == m_count)
    {
        done = true;
        Finish();
        return true;
    }
    if (step != CKxDbRowReader::Step::Failed)
        reason = CTranslator::GetText(kRowsChangedText);
    Finish();
    return false;
}

namespace {
// Names while a band is filled: page numbers, sums, fields, parameters.
class BandScope : public Scope
{
public:
    const Context* context = nullptr;
    const std::vector<Value>* values = nullptr; // the current row's
    const std::vector<double>* page = nullptr;
    const std::vector<double>* previous = nullptr;
    const std::vector<double>* running = nullptr;
    std::unordered_map<std::string, int> columnIndex;
    std::unordered_map<std::string, int> sumIndex;
    int row = -1; // the current row; -1 outside the detail

    void At(int r, const std::vector<Value>* rowValues)
    {
        row = r;
        values = rowValues;
    }
    int pageNumber = 0, pageCount = 0;

    // Where a name leads, found once for each name node of the layout.
    struct Binding
    {
        enum Kind : unsigned char
        {
            Unknown,
            PageNumber,
            PageCount,
            Title,
            RowNumber,
            PageSum,
            PreviousSum,
            TotalSum,
            RunningSum,
            Column,
            Parameter
        };
        Kind kind = Unknown;
        int index = 0;
        const Value* parameter = nullptr;
    };
    mutable std::unordered_map<const Expr*, Binding> bindings;

    Binding Bind(const std::string& name) const
    {
        Binding b;
        if (name == "pagenumber")
            b.kind = Binding::PageNumber;
        else if (name == "pagecount")
            b.kind = Binding::PageCount;
        else if (name == "title")
            b.kind = Binding::Title;
        else if (name == "rownumber")
            b.kind = Binding::RowNumber;
        else if (const size_t dot = name.find('.'); dot != std::string::npos)
        {
            auto sum = sumIndex.find(name.substr(dot + 1));
            const std::string kind = name.substr(0, dot);
            if (sum == sumIndex.end())
                return b;
            b.index = sum->second;
            b.kind = kind == "page"       ? Binding::PageSum
                     : kind == "previous" ? Binding::PreviousSum
                     : kind == "total"    ? Binding::TotalSum
                     : kind == "running"  ? Binding::RunningSum
                                          : Binding::Unknown;
        }
        else if (auto column = columnIndex.find(name); column != columnIndex.end())
        {
            b.kind = Binding::Column;
            b.index = column->second;
        }
        else if (auto parameter = context->parameters.find(name); parameter != context->parameters.end())
        {
            b.kind = Binding::Parameter;
            b.parameter = &parameter->second;
        }
        return b;
    }

    bool Read(const Binding& b, Value& value) const
    {
        switch (b.kind)
        {
        case Binding::Unknown: return false;
        case Binding::PageNumber: value = Value::Num(pageNumber); break;
        case Binding::PageCount: value = Value::Num(pageCount); break;
        case Binding::Title: value = Value::Str(context->title); break;
        case Binding::RowNumber: value = Value::Num(row + 1); break;
        case Binding::PageSum: value = Value::Num((*page)[b.index]); break;
        case Binding::PreviousSum: value = Value::Num((*previous)[b.index]); break;
        case Binding::TotalSum: value = Value::Num((*previous)[b.index] + (*page)[b.index]); break;
        case Binding::RunningSum: value = Value::Num((*running)[b.index]); break;
        case Binding::Column: value = values ? (*values)[b.index] : Value(); break;
        case Binding::Parameter: value = *b.parameter; break;
        }
        return true;
    }

    bool Lookup(const std::string& name, Value& value) const override { return Read(Bind(name), value); }

    bool LookupNode(const Expr& node, Value& value) const override
    {
        auto found = bindings.find(&node);
        if (found == bindings.end())
            found = bindings.emplace(&node, Bind(node.name)).first;
        return Read(found->second, value);
    }

    bool CallFunction(const std::string& name, const std::vector<Value>& args, Value& out,
                      std::string& problem) const override
    {
        auto function = context->functions.find(name);
        if (function == context->functions.end())
            return false;
        if (!function->second(args, out, problem) && problem.empty())
            problem = wxString::Format(QvChosenText(IDS_VIEW_EXPRESSION_BAD_ARGUMENTS), wxString::FromUTF8(name))
                          .utf8_string();
        return true;
    }
};

// One page's slots: a row of the data or a group header before a row.
struct Slot
{
    int row;
    bool groupHeader;
};

// How a text item is set: font size and weight, box width, alignment, wrap,
// and for a wrapped text its box's height (the lines it has room for).
struct TextStyle
{
    double size, width;
    bool bold, wrap;
    int align;
    double height;
    bool operator==(const TextStyle& o) const
    {
        return size == o.size && width == o.width && bold == o.bold && wrap == o.wrap && align == o.align &&
               height == o.height;
    }
};

// The glyphs of a text in one font, placed from the text's top left corner,
// with the clusters that tie them to their UTF-8 (a PDF's text layer, so a
// copied or searched text reads as written).
struct GlyphRun
{
    cairo_scaled_font_t* font;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string utf8;
};

// What a page draws in black, gathered: the glyphs of each font and one
// path of lines of the same width, each drawn in one call.
class PageInk
{
public:
    void Begin(cairo_t* cr)
    {
        m_cr = cr;
        m_width = -1;
        m_clusters = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
    }
    void AddText(const std::vector<GlyphRun>& runs, double x, double y)
    {
        for (const GlyphRun& run : runs)
        {
            auto batch = std::find_if(m_batches.begin(), m_batches.end(),
                                      [&run](const GlyphRun& b) { return b.font == run.font; });
            if (batch == m_batches.end())
            {
                m_batches.push_back({cairo_scaled_font_reference(run.font), {}, {}, {}});
                batch = m_batches.end() - 1;
            }
            for (const cairo_glyph_t& g : run.glyphs)
                batch->glyphs.push_back({g.index, g.x + x, g.y + y});
            if (m_clusters)
            {
                batch->clusters.insert(batch->clusters.end(), run.clusters.begin(), run.clusters.end());
                batch->utf8 += run.utf8;
            }
        }
    }
    // A line or frame of a width follows on the path.
    void LineWidth(double width)
    {
        if (width == m_width)
            return;
        if (m_width >= 0)
            cairo_stroke(m_cr);
        cairo_set_line_width(m_cr, width);
        m_width = width;
    }
    void Flush()
    {
        if (m_width >= 0)
            cairo_stroke(m_cr);
        m_width = -1;
        for (GlyphRun& batch : m_batches)
        {
            if (batch.glyphs.empty())
                continue;
            cairo_set_scaled_font(m_cr, batch.font);
            if (m_clusters)
                cairo_show_text_glyphs(m_cr, batch.utf8.data(), static_cast<int>(batch.utf8.size()),
                                       batch.glyphs.data(), static_cast<int>(batch.glyphs.size()),
                                       batch.clusters.data(), static_cast<int>(batch.clusters.size()),
                                       cairo_text_cluster_flags_t(0));
            else
                cairo_show_glyphs(m_cr, batch.glyphs.data(), static_cast<int>(batch.glyphs.size()));
            batch.glyphs.clear();
            batch.clusters.clear();
            batch.utf8.clear();
        }
    }
    PageInk() = default;
    PageInk(const PageInk&) = delete;
    PageInk& operator=(const PageInk&) = delete;
    ~PageInk()
    {
        for (GlyphRun& batch : m_batches)
            cairo_scaled_font_destroy(batch.font);
    }

private:
    cairo_t* m_cr = nullptr;
    double m_width = -1;
    bool m_clusters = false;
    std::vector<GlyphRun> m_batches;
};
} // namespace

struct Document::PageItem
{
    unsigned char kind; // 0 text, 1 line, 2 box, 3 filled box
    bool fixed; // a text, line or box of a header or footer, or a row's line or box: the same on most pages
    unsigned short style;
    float x, y, w, h, lineWidth;
    int text;
};

// Text is shaped by one Pango context of a fixed resolution (72: one unit is
// one point) without hinting, so a text breaks and measures alike in the
// PDF, on paper and on screen. A page keeps its texts as indexes into one
// pool of distinct texts; a text is shaped when a page is drawn, and shaped
// layouts are kept (up to a bound) for the pages that show the text again.
struct Document::Impl
{
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    PangoFontDescription* family = nullptr; // read once; each text takes a copy
    std::vector<TextStyle> styles;
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, int> textIndex;
    // A shaped text: where it starts in its box and how high it is
    // (points), and its glyphs; a text without runs (one right to left, or
    // with a glyph its font lacks) keeps its layout and is drawn by Pango.
    struct ShapedText
    {
        PangoLayout* layout;
        float dx, height;
        float left, right; // the ink's horizontal reach from the box's left edge
        std::vector<GlyphRun> runs;
    };

    // The shaped texts, found from their text: each text's first slot, and
    // each slot the next one of the same text in another style.
    struct ShapedSlot
    {
        int style, next;
        ShapedText shaped;
    };
    std::vector<ShapedSlot> shaped;
    std::vector<int> shapedOfText; // -1: none
    PageInk ink;
    static constexpr size_t kShapedBound = 20000;

    // What the pages are laid out from, kept until the last one is done:
    // the rows from the first one a page still needs (windowStart) on, and
    // the stream the further ones come from.
    Layout layout;
    std::deque<std::vector<Value>> window;
    std::vector<std::vector<Value>> spareRows; // rows done with, read into again
    int windowStart = 0, rowCount = 0;
    std::unique_ptr<RowStream> stream;
    Context print;
    BandScope scope;
    std::vector<int> bandStyles[6];
    std::vector<std::vector<Slot>> slots;
    std::vector<double> pageSums, previous, running;
    bool isEnglish = true, footerOnNewPage = false;
    double top = 0, bottom = 0;
    std::vector<std::vector<PageItem>> pages; // laid out so far, in order
    size_t lastPageItems = 256;
    std::string error; // why the next page cannot be laid out

    Impl()
    {
        family = pango_font_description_from_string("DejaVu Sans");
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
        ForgetLayer();
        ForgetShaped();
        g_object_unref(context);
        g_object_unref(fontMap);
        pango_font_description_free(family);
    }

    void ForgetShaped()
    {
        for (ShapedSlot& slot : shaped)
        {
            for (GlyphRun& run : slot.shaped.runs)
                cairo_scaled_font_destroy(run.font);
            if (slot.shaped.layout)
                g_object_unref(slot.shaped.layout);
        }
        shaped.clear();
        std::fill(shapedOfText.begin(), shapedOfText.end(), -1);
    }

    int StyleOf(const TextStyle& style)
    {
        for (size_t i = 0; i < styles.size(); ++i)
            if (styles[i] == style)
                return static_cast<int>(i);
        styles.push_back(style);
        return static_cast<int>(styles.size()) - 1;
    }

    // The texts are found again from the recent ones only (as many as the
    // shaped ones kept): a table of every text of a big print would cost
    // each look-up more as it grows. A text seen before that goes in anew
    // is shaped anew, as it would be once its shaped one is let go.
    int Intern(std::string&& text)
    {
        auto found = textIndex.find(text);
        if (found != textIndex.end())
            return found->second;
        if (textIndex.size() >= kShapedBound)
            textIndex.clear();
        texts.push_back(std::move(text));
        const int index = static_cast<int>(texts.size()) - 1;
        textIndex.emplace(texts.back(), index);
        return index;
    }

    // The width in points of the widest word of a text in a font of a size;
    // a word breaks after its hyphens ("Multi-" "pilot") as a line does.
    static double WidestWord(PangoLayout* layout, PangoFontDescription* font, double size, const std::string& text)
    {
        pango_font_description_set_size(font, static_cast<int>(size * PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        pango_layout_set_width(layout, -1);
        double widest = 0;
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find_first_of(" \n\t-", start);
            const size_t next = end == std::string::npos ? text.size() : end + 1;
            if (end == std::string::npos)
                end = text.size();
            else if (text[end] == '-')
                ++end;
            if (end > start)
            {
                pango_layout_set_text(layout, text.data() + start, static_cast<int>(end - start));
                int w = 0, h = 0;
                pango_layout_get_size(layout, &w, &h);
                widest = std::max(widest, static_cast<double>(w) / PANGO_SCALE);
            }
            start = next;
        }
        return widest;
    }

    // The start of a text that its box has room for at the most, with "…"
    // after it, into cut; false when the whole text may show. A line takes
    // no more characters than its width holds of the narrowest glyph the
    // font may shrink to, a wrapped box no more lines than its height holds
    // of the smallest line, a single-line box one.
    static bool ShownPart(const TextStyle& style, const std::string& text, std::string& cut)
    {
        const double smallest = SmallestSize(style.size);
        const double lines = style.wrap ? std::floor(std::max(style.height, 0.0) / smallest) + 1 : 1;
        const double perLine = std::ceil(std::max(style.width, 0.0) / (smallest * 0.2)) + 1;
        const double room = std::min(lines * perLine, 1e7);
        if (static_cast<double>(text.size()) <= room)
            return false;
        // Counted in characters, cut between them.
        size_t at = 0;
        for (double characters = 0; at < text.size() && characters < room; ++at)
            characters += (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
        if (at >= text.size())
            return false;
        cut.assign(text, 0, at);
        cut += "…";
        return true;
    }

    // A new layout of a text in a style. A single line is shaped once at its
    // natural width: one that fits its box is aligned by moving it; a line
    // wider than its box is set smaller, down to a size still readable, so a
    // number (a total) shows whole, and only a longer text is cut with "…".
    ShapedText MakeLayout(const TextStyle& style, const std::string& whole) const
    {
        // A text is set only as far as its box can show it: breaking a long
        // word costs each line the rest of the text, so a text of any length
        // keeps the time of its box; and a single line beyond the range of
        // Pango's measure would be taken for one that fits, and run uncut
        // past its cell's edge.
        std::string cut;
        const std::string& text = ShownPart(style, whole, cut) ? cut : whole;
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_copy(family);
        pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        double size = style.size;
        const double smallest = SmallestSize(size);
        if (style.wrap)
        {
            // A wrapped text breaks between words (and after hyphens): the
            // font shrinks until its longest word fits the width, down to a
            // readable size; a word still too wide breaks inside.
            const double widest = WidestWord(layout, font, size, text);
            if (widest > style.width && widest > 0)
                size = std::max(smallest, size * style.width / widest * 0.98);
        }
        pango_font_description_set_size(font, static_cast<int>(size * PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        const PangoAlignment alignment = style.align == 1   ? PANGO_ALIGN_RIGHT
                                         : style.align == 2 ? PANGO_ALIGN_CENTER
                                                            : PANGO_ALIGN_LEFT;
        ShapedText shapedText{layout, 0, 0, 0, 0, {}};
        int w = 0, h = 0;
        if (style.wrap)
        {
            pango_layout_set_width(layout, static_cast<int>(style.width * PANGO_SCALE));
            pango_layout_set_alignment(layout, alignment);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
            // Lines taller than the box together are set smaller, step by
            // step down to the readable size, so that more of them show.
            const int room = static_cast<int>(std::max(style.height, 0.0) * PANGO_SCALE);
            for (pango_layout_get_size(layout, &w, &h); h > room && size > smallest; pango_layout_get_size(layout, &w, &h))
            {
                size = std::max(smallest, size - 0.5);
                pango_font_description_set_size(font, static_cast<int>(size * PANGO_SCALE));
                pango_layout_set_font_description(layout, font);
            }
            // Only the lines the box has room for (one at least); the last
            // of them ends with "…" when the text goes on.
            pango_layout_set_height(layout, room);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
        else
        {
            pango_layout_set_single_paragraph_mode(layout, TRUE);
            pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
            pango_layout_get_size(layout, &w, &h);
            const double natural = static_cast<double>(w) / PANGO_SCALE;
            if (style.width > 0 && natural <= style.width)
                shapedText.dx = static_cast<float>(style.align == 1   ? style.width - natural
                                                   : style.align == 2 ? (style.width - natural) / 2
                                                                      : 0.0);
            else
            {
                if (natural > 0 && style.width > 0)
                {
                    pango_font_description_set_size(
                        font,
                        static_cast<int>(std::max(smallest, size * style.width / natural * 0.98) * PANGO_SCALE));
                    pango_layout_set_font_description(layout, font);
                }
                pango_layout_set_width(layout, static_cast<int>(style.width * PANGO_SCALE));
                pango_layout_set_alignment(layout, alignment);
                pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            }
        }
        pango_font_description_free(font);
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        shapedText.height = static_cast<float>(static_cast<double>(logical.height) / PANGO_SCALE);
        // A line of a very long text cut short reaches to extents near the
        // ends of int: its edge is added in a wider type.
        shapedText.left = static_cast<float>(shapedText.dx + PangoPoints(ink.x));
        shapedText.right = static_cast<float>(shapedText.dx + PangoPoints(static_cast<int64_t>(ink.x) + ink.width));
        if (!GlyphRuns(layout, shapedText.runs))
        {
            for (GlyphRun& run : shapedText.runs)
                cairo_scaled_font_destroy(run.font);
            shapedText.runs.clear();
        }
        else
        {
            // Drawn from its glyphs: the layout (its lines, glyph strings and
            // break attributes, the most of a kept text's memory) goes now.
            g_object_unref(layout);
            shapedText.layout = nullptr;
        }
        return shapedText;
    }

    // The glyphs of a layout as Pango's renderer places them, merged by
    // font; false for a text Pango must draw itself.
    static bool GlyphRuns(PangoLayout* layout, std::vector<GlyphRun>& runs)
    {
        const char* text = pango_layout_get_text(layout);
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        bool plain = true;
        do
        {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const int baseline = pango_layout_iter_get_baseline(iter);
            // Positions summed over a line's glyphs in a wider type: a very
            // long line cut short reaches beyond the range of int.
            int64_t x = logical.x;
            for (GSList* l = line->runs; l && plain; l = l->next)
            {
                PangoGlyphItem* item = static_cast<PangoGlyphItem*>(l->data);
                PangoGlyphString* glyphs = item->glyphs;
                cairo_scaled_font_t* font =
                    item->item->analysis.font
                        ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->item->analysis.font))
                        : nullptr;
                if (!font || (item->item->analysis.level & 1) != 0)
                {
                    plain = false;
                    break;
                }
                auto run = std::find_if(runs.begin(), runs.end(), [font](const GlyphRun& r) { return r.font == font; });
                if (run == runs.end())
                {
                    runs.push_back({cairo_scaled_font_reference(font), {}, {}, {}});
                    run = runs.end() - 1;
                }
                int64_t position = x;
                int placed = 0;
                for (int i = 0; i < glyphs->num_glyphs; ++i)
                {
                    const PangoGlyphInfo& g = glyphs->glyphs[i];
                    if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                        plain = false;
                    else if (g.glyph != PANGO_GLYPH_EMPTY)
                    {
                        run->glyphs.push_back({g.glyph,
                                               PangoPoints(position + g.geometry.x_offset),
                                               PangoPoints(static_cast<int64_t>(baseline) + g.geometry.y_offset)});
                        ++placed;
                    }
                    position += g.geometry.width;
                }
                // The "…" of a text cut short stands for the text it hides,
                // but a copied or searched text reads what shows: "…".
                if (item->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                {
                    static const std::string ellipsis = "…";
                    if (placed > 0)
                    {
                        run->clusters.push_back({static_cast<int>(ellipsis.size()), placed});
                        run->utf8 += ellipsis;
                    }
                    x += pango_glyph_string_get_width(glyphs);
                    continue;
                }
                // One cluster for each of Pango's, empty glyphs not counted;
                // clusters that would not add up to the run leave it to Pango.
                PangoGlyphItemIter cluster;
                int bytes = 0, counted = 0;
                if (plain && pango_glyph_item_iter_init_start(&cluster, item, text))
                    do
                    {
                        int count = cluster.end_glyph - cluster.start_glyph;
                        for (int i = cluster.start_glyph; i < cluster.end_glyph; ++i)
                            count -= glyphs->glyphs[i].glyph == PANGO_GLYPH_EMPTY;
                        const int length = cluster.end_index - cluster.start_index;
                        if (length < 0 || count < 0 || length + count == 0)
                            plain = false;
                        run->clusters.push_back({length, count});
                        bytes += length;
                        counted += count;
                    } while (pango_glyph_item_iter_next_cluster(&cluster));
                if (bytes != item->item->length || counted != placed)
                    plain = false;
                run->utf8.append(text + item->item->offset, static_cast<size_t>(item->item->length));
                x += pango_glyph_string_get_width(glyphs);
            }
        } while (plain && pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        return plain;
    }

    // The shaped layout of a text in a style, kept for the next page.
    const ShapedText& Shaped(int style, int text)
    {
        if (static_cast<size_t>(text) >= shapedOfText.size())
            shapedOfText.resize(texts.size(), -1);
        for (int slot = shapedOfText[text]; slot >= 0; slot = shaped[slot].next)
            if (shaped[slot].style == style)
                return shaped[slot].shaped;
        if (shaped.size() >= kShapedBound)
            ForgetShaped();
        shaped.push_back({style, shapedOfText[text], MakeLayout(styles[style], texts[text])});
        shapedOfText[text] = static_cast<int>(shaped.size()) - 1;
        return shaped.back().shaped;
    }

    bool Place(const Band& band, const std::vector<int>& bandStyle, double y, bool emptyRow,
               std::vector<PageItem>& items, bool fixedBand = false);
    // Draws the items of a page (those not fixed, when skipFixed).
    void DrawItems(cairo_t* cr, const std::vector<PageItem>& items, bool skipFixed);

    // The fixed items of a PDF's pages are drawn once into a layer that each
    // page shows: the PDF keeps it once, as a form all pages refer to, and
    // writes only what differs page by page.
    cairo_surface_t* layer = nullptr;
    std::vector<PageItem> layerItems;
    bool layerTried = false;
    void ForgetLayer()
    {
        if (layer)
            cairo_surface_destroy(layer);
        layer = nullptr;
        layerItems.clear();
        layerTried = false;
    }
    static bool Same(const PageItem& a, const PageItem& b)
    {
        return a.kind == b.kind && a.style == b.style && a.text == b.text && a.x == b.x && a.y == b.y && a.w == b.w &&
               a.h == b.h && a.lineWidth == b.lineWidth;
    }
    // Whether two items' ink may meet (a point of room around each).
    static bool Meet(const PageItem& a, const PageItem& b)
    {
        const auto low = [](float p, float d, float pad) { return std::min(p, p + d) - pad; };
        const auto high = [](float p, float d, float pad) { return std::max(p, p + d) + pad; };
        const float pa = a.lineWidth + 1, pb = b.lineWidth + 1;
        return low(a.x, a.w, pa) < high(b.x, b.w, pb) && low(b.x, b.w, pb) < high(a.x, a.w, pa) &&
               low(a.y, a.h, pa) < high(b.y, b.h, pb) && low(b.y, b.h, pb) < high(a.y, a.h, pa);
    }
    // True when the page's fixed items are the layer's (made from the first
    // page asked) and drawing them first leaves the page as it is: a grey
    // fill covers what comes before it, so no fill may change sides with
    // an item it meets.
    bool ShowsLayer(const std::vector<PageItem>& items, double width, double height)
    {
        if (!layerTried)
        {
            layerTried = true;
            for (const PageItem& item : items)
                if (item.fixed)
                    layerItems.push_back(item);
            if (layerItems.empty())
                return false;
            // Room around the page for what stands out of it.
            const cairo_rectangle_t extents{-width, -height, 3 * width, 3 * height};
            layer = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
            cairo_t* cr = cairo_create(layer);
            cairo_set_source_rgb(cr, 0, 0, 0);
            DrawItems(cr, layerItems, false);
            cairo_destroy(cr);
        }
        if (!layer)
            return false;
        size_t k = 0;
        for (const PageItem& item : items)
            if (item.fixed && (k >= layerItems.size() || !Same(item, layerItems[k++])))
                return false;
        if (k != layerItems.size())
            return false;
        for (size_t j = 0; j < items.size(); ++j)
        {
            if (items[j].kind != 3)
                continue;
            // A fixed fill after an item of the page, or a fill of the page
            // before a fixed item.
            const size_t from = items[j].fixed ? 0 : j + 1, to = items[j].fixed ? j : items.size();
            for (size_t i = from; i < to; ++i)
                if (items[i].fixed != items[j].fixed && Meet(items[i], items[j]))
                    return false;
        }
        return true;
    }
    // Reads rows until row r is in the window; false with error set.
    bool Fetch(int r);
    const std::vector<Value>* Row(int r) const
    {
        return r >= windowStart && r - windowStart < static_cast<int>(window.size()) ? &window[r - windowStart]
                                                                                      : nullptr;
    }
    void AtRow(int r) { scope.At(r, Row(r)); }
    bool LayOutNext();
    bool LayOutUpTo(int page, wxString& reason);
};

Document::Document() : m_impl(std::make_unique<Impl>()) {}
Document::~Document()
{
    // The formatted values of this print are not needed by the next.
    ClearFormatCache();
}

int Document::PageCount() const { return static_cast<int>(m_impl->slots.size()); }

int Document::PagesLaidOut() const { return static_cast<int>(m_impl->pages.size()); }

int Document::RowsRead() const { return m_impl->stream ? m_impl->stream->RowsRead() : m_impl->rowCount; }

bool Document::Build(const Layout& layout, const Rows& rows, const Context& context, wxString& reason,
                     const Rows* carried)
{
    return Start(layout, rows, context, reason, carried) && LayOut(PageCount() - 1, reason);
}

bool Document::Start(Layout given, Rows givenRows, Context givenContext, wxString& reason, const Rows* carried)
{
    Impl& b = *m_impl;
    b.stream.reset();
    b.window.assign(std::make_move_iterator(givenRows.rows.begin()), std::make_move_iterator(givenRows.rows.end()));
    b.windowStart = 0;
    b.rowCount = static_cast<int>(b.window.size());
    return StartWith(std::move(given), std::move(givenRows.columns), std::move(givenContext), reason, carried);
}

bool Document::Start(Layout given, std::unique_ptr<RowStream> rows, Context givenContext, wxString& reason,
                     const Rows* carried)
{
    Impl& b = *m_impl;
    b.window.clear();
    b.windowStart = 0;
    b.rowCount = rows->Count();
    std::vector<std::string> columns = rows->Columns();
    b.stream = std::move(rows);
    // A grouped layout paginates by the rows' values, and a stream that
    // would hold writers off while the pages are read is not kept: such a
    // print reads all its rows now.
    if ((given.groupBy || b.stream->HoldsWritersOff()) && !b.Fetch(b.rowCount - 1))
    {
        reason = wxString::FromUTF8(b.error);
        b.stream.reset();
        return false;
    }
    return StartWith(std::move(given), std::move(columns), std::move(givenContext), reason, carried);
}

bool Document::StartWith(Layout given, std::vector<std::string> columns, Context givenContext, wxString& reason,
                         const Rows* carried)
{
    Impl& b = *m_impl;
    b.pages.clear();
    b.slots.clear();
    b.error.clear();
    b.ForgetLayer();
    b.ForgetShaped();
    b.shapedOfText.clear();
    b.texts.clear();
    b.textIndex.clear();
    b.styles.clear();
    b.layout = std::move(given);
    b.print = std::move(givenContext);
    const Layout& layout = b.layout;
    Context& context = b.print;
    // A declared parameter nobody answered keeps the layout's default.
    ClearFormatCache();
    for (const Parameter& parameter : layout.parameters)
        context.parameters.emplace(Lower(parameter.name), parameter.value);
    const bool landscape = layout.orientation == 2;
    const double widthMm = landscape ? 297 : 210, heightMm = landscape ? 210 : 297;
    m_width = widthMm * kPointsPerMm;
    m_height = heightMm * kPointsPerMm;
    m_margin = layout.margin * kPointsPerMm;
    auto found = context.parameters.find("isenglish");
    b.isEnglish = found == context.parameters.end() || found->second.IsTrue();

    // The text style of every item, once.
    const Band* bands[6] = {&layout.pageHeader, &layout.columnHeader, &layout.detail,
                            &layout.pageFooter, &layout.reportFooter, &layout.groupHeader};
    for (int i = 0; i < 6; ++i)
    {
        b.bandStyles[i].clear();
        for (const Item& item : bands[i]->items)
            b.bandStyles[i].push_back(b.StyleOf({item.size > 0 ? item.size : layout.fontSize, item.w * kPointsPerMm,
                                                 item.bold, item.wrap, item.align,
                                                 item.wrap ? item.h * kPointsPerMm : 0.0}));
    }

    BandScope& scope = b.scope;
    scope = BandScope();
    scope.context = &context;
    for (size_t c = 0; c < columns.size(); ++c)
        scope.columnIndex.emplace(columns[c], static_cast<int>(c));
    for (size_t s = 0; s < layout.sums.size(); ++s)
        scope.sumIndex.emplace(layout.sums[s].name, static_cast<int>(s));

    // First pass: which rows (and group headers) go on which page.
    b.top = layout.margin + layout.pageHeader.height + layout.columnHeader.height;
    b.bottom = heightMm - layout.margin - layout.pageFooter.height;
    const double room = b.bottom - b.top;
    if (room < layout.detail.height)
    {
        reason = QvChosenText(IDS_VIEW_LAYOUT_NO_ROOM);
        return false;
    }
    std::vector<std::vector<Slot>> pages(1);
    double used = 0;
    int onPage = 0;
    Value lastGroup;
    bool haveGroup = false;
    std::string error;
    for (int r = 0; r < b.rowCount; ++r)
    {
        bool header = false;
        if (layout.groupBy)
        {
            b.AtRow(r);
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
    b.footerOnNewPage = layout.reportFooter.height > 0 && used + layout.reportFooter.height > fixedRoom + 1e-6;
    if (b.footerOnNewPage)
        pages.emplace_back();

    // The page count is known; each sum starts at its offset (the list's
    // carried totals) and, when it carries, at its own value over the rows
    // the list carries.
    const size_t sums = layout.sums.size();
    b.pageSums.assign(sums, 0.0);
    b.previous.assign(sums, 0.0);
    b.running.assign(sums, 0.0);
    scope.page = &b.pageSums;
    scope.previous = &b.previous;
    scope.running = &b.running;
    scope.pageCount = static_cast<int>(pages.size());
    BandScope carriedScope = scope;
    // The carried rows have columns of their own: no name is bound yet.
    carriedScope.bindings.clear();
    if (carried)
    {
        carriedScope.columnIndex.clear();
        for (size_t c = 0; c < carried->columns.size(); ++c)
            carriedScope.columnIndex.emplace(carried->columns[c], static_cast<int>(c));
    }
    scope.At(-1, nullptr);
    for (size_t s = 0; s < sums; ++s)
    {
        Value v;
        if (layout.sums[s].offset && !layout.sums[s].offset->Eval(scope, v, error))
            break;
        b.previous[s] = v.AsNumber();
        for (int r = 0; carried && layout.sums[s].carry && r < static_cast<int>(carried->rows.size()); ++r)
        {
            carriedScope.At(r, &carried->rows[r]);
            Value c;
            if (!layout.sums[s].expr->Eval(carriedScope, c, error))
                break;
            b.previous[s] += c.AsNumber();
        }
        if (!error.empty())
            break;
        b.running[s] = b.previous[s];
    }
    if (!error.empty())
    {
        reason = wxString::FromUTF8(error);
        return false;
    }
    b.slots = std::move(pages);
    b.pages.reserve(b.slots.size());
    // The first page at once: a layout that cannot be laid out says so now.
    if (!LayOut(0, reason))
    {
        b.slots.clear();
        b.pages.clear();
        b.window.clear();
        b.stream.reset();
        return false;
    }
    return true;
}

bool Document::Impl::Place(const Band& band, const std::vector<int>& bandStyle, double y, bool emptyRow,
                           std::vector<PageItem>& items, bool fixedBand)
{
    for (size_t i = 0; i < band.items.size(); ++i)
    {
        const Item& item = band.items[i];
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
        p.text = -1;
        // A row's lines and frames stand where the row does: fixed on a
        // page of fixed rows (the layer is only drawn where a page's fixed
        // items are the layer's).
        p.fixed = fixedBand && !item.visible && item.kind != Item::Field &&
                  (&band != &layout.detail || item.kind == Item::Line || item.kind == Item::Box);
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
            text = v.kind == Value::Text ? std::move(v.text) : v.AsText();
        }
        if (text.empty())
            continue;
        // Texts from older logbooks may hold what no text may (a surrogate
        // half alone, U+FFFE, bytes of no character): a blank is printed in
        // its place, as the XML writer writes one, and the rest shows. The
        // PDF's text refuses noncharacters, so they get a blank too.
        KxMakeXmlCarriableUtf8(text, true);
        p.kind = 0;
        p.style = static_cast<unsigned short>(bandStyle[i]);
        p.text = Intern(std::move(text));
        items.push_back(p);
    }
    return true;
}

// Lays out the next page of the print; false with error set.
bool Document::Impl::LayOutNext()
{
    const size_t n = pages.size();
    if (!slots[n].empty() && !Fetch(slots[n].back().row))
        return false;
    std::vector<PageItem> items;
    // Room for as many items as the page before had (also once that page
    // is let go of).
    items.reserve(lastPageItems);
    std::fill(pageSums.begin(), pageSums.end(), 0.0);
    scope.pageNumber = static_cast<int>(n) + 1;
    AtRow(slots[n].empty() ? -1 : slots[n].front().row);
    const size_t sums = layout.sums.size();
    double y = layout.margin;
    bool ok = Place(layout.pageHeader, bandStyles[0], y, false, items, true);
    y += layout.pageHeader.height;
    ok = ok && Place(layout.columnHeader, bandStyles[1], y, false, items, true);
    y += layout.columnHeader.height;
    int filled = 0;
    for (const Slot& slot : slots[n])
    {
        AtRow(slot.row);
        if (slot.groupHeader)
        {
            ok = ok && Place(layout.groupHeader, bandStyles[5], y, false, items);
            y += layout.groupHeader.height;
            continue;
        }
        for (size_t s = 0; s < sums && ok; ++s)
        {
            Value v;
            ok = layout.sums[s].expr->Eval(scope, v, error);
            pageSums[s] += v.AsNumber();
            running[s] += v.AsNumber();
        }
        ok = ok && Place(layout.detail, bandStyles[2], y, false, items, true);
        y += layout.detail.height;
        ++filled;
    }
    // A logbook page keeps its ruled rows down to the footer.
    for (; layout.rowsPerPage > 0 && filled < layout.rowsPerPage && ok; ++filled)
    {
        ok = Place(layout.detail, bandStyles[2], y, true, items, true);
        y += layout.detail.height;
    }
    const bool last = n + 1 == slots.size();
    if (ok && last && layout.reportFooter.height > 0)
        ok = Place(layout.reportFooter, bandStyles[4], footerOnNewPage ? top : y, false, items);
    ok = ok && Place(layout.pageFooter, bandStyles[3], bottom, false, items, true);
    if (!ok)
    {
        if (error.empty())
            error = QvChosenText(IDS_VIEW_LAYOUT_PAGE_FAILED).utf8_string();
        return false;
    }
    items.shrink_to_fit();
    lastPageItems = std::max<size_t>(items.size(), 1);
    pages.push_back(std::move(items));
    for (size_t s = 0; s < sums; ++s)
        previous[s] += pageSums[s];
    if (pages.size() == slots.size())
    {
        // All laid out: what the pages were made from is no longer needed.
        window = {};
        spareRows = {};
        stream.reset();
        std::vector<std::vector<Slot>>(slots.size()).swap(slots);
        textIndex = {};
    }
    else
    {
        // The rows before the next page's first are done with.
        const int keep = slots[n + 1].empty() ? windowStart + static_cast<int>(window.size()) : slots[n + 1].front().row;
        for (; windowStart < keep && !window.empty(); ++windowStart)
        {
            if (spareRows.size() < 256)
                spareRows.push_back(std::move(window.front()));
            window.pop_front();
        }
    }
    return true;
}

bool Document::Impl::Fetch(int r)
{
    const int have = windowStart + static_cast<int>(window.size());
    if (r < have)
        return true;
    wxString reason;
    if (!stream || !stream->Read(r + 1 - have, window, reason, &spareRows) ||
        windowStart + static_cast<int>(window.size()) <= r)
    {
        error = (reason.empty() ? QvChosenText(IDS_VIEW_LAYOUT_PAGE_FAILED) : reason).utf8_string();
        stream.reset();
        return false;
    }
    // All read: the statement, its transaction and its connection end now.
    if (stream->RowsRead() == rowCount)
        stream.reset();
    return true;
}

bool Document::Impl::LayOutUpTo(int page, wxString& reason)
{
    while (error.empty() && static_cast<int>(pages.size()) <= page && pages.size() < slots.size())
        LayOutNext();
    if (!error.empty())
    {
        reason = wxString::FromUTF8(error);
        return false;
    }
    return true;
}

bool Document::LayOut(int page, wxString& reason)
{
    return m_impl->LayOutUpTo(std::min(page, PageCount() - 1), reason);
}

bool Document::LayOutFor(double seconds, wxString& reason)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Impl& b = *m_impl;
    while (b.error.empty() && b.pages.size() < b.slots.size() && std::chrono::steady_clock::now() < until)
        b.LayOutNext();
    if (!b.error.empty())
    {
        reason = wxString::FromUTF8(b.error);
        return false;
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

void Document::Impl::DrawItems(cairo_t* cr, const std::vector<PageItem>& items, bool skipFixed)
{
    // Texts, lines and frames are all black: their order does not change
    // the page, so each font's glyphs go out in one call and the lines of
    // one width in one stroke. Only a grey fill paints over what came
    // before it, so it waits for what is gathered.
    ink.Begin(cr);
    for (const PageItem& item : items)
    {
        if (skipFixed && item.fixed)
            continue;
        switch (item.kind)
        {
        case 0:
        {
            const ShapedText& text = Shaped(item.style, item.text);
            // A text sits in the middle of its box's height.
            float y = item.y;
            if (text.height < item.h)
                y += (item.h - text.height) / 2;
            // A text that would reach out of its box (a font too big for it,
            // a glyph wider than a narrow box) is cut at the box's edges; a
            // glyph's own overhang at its side (the bar of a "T") of less
            // than a tenth of a point is no reach and costs no cut.
            const bool clip = text.height > item.h + 0.01f || text.left < -kOverhang || text.right > item.w + kOverhang;
            if (clip)
            {
                ink.Flush();
                cairo_save(cr);
                cairo_rectangle(cr, item.x, item.y, std::max(item.w, 0.0f), std::max(item.h, 0.0f));
                cairo_clip(cr);
            }
            if (!text.runs.empty())
                ink.AddText(text.runs, item.x + text.dx, y);
            else
            {
                ink.Flush();
                cairo_move_to(cr, item.x + text.dx, y);
                pango_cairo_show_layout(cr, text.layout);
            }
            if (clip)
            {
                ink.Flush();
                cairo_restore(cr);
            }
            break;
        }
        case 1:
            ink.LineWidth(item.lineWidth);
            cairo_move_to(cr, item.x, item.y);
            cairo_line_to(cr, item.x + item.w, item.y + item.h);
            break;
        case 3:
            ink.Flush();
            cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
            cairo_rectangle(cr, item.x, item.y, item.w, item.h);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            [[fallthrough]];
        default:
            ink.LineWidth(item.lineWidth);
            cairo_rectangle(cr, item.x, item.y, item.w, item.h);
        }
    }
    ink.Flush();
}

void Document::DrawOnPaper(cairo_t* cr, int index, double paperWidth, double paperHeight) const
{
    wxString reason;
    if (index < 0 || index >= PageCount() || !m_impl->LayOutUpTo(index, reason))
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
    Impl& b = *m_impl;
    const std::vector<PageItem>& items = b.pages[index];
    // A PDF keeps the layer once, whoever draws its pages.
    const bool layer = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_PDF &&
                       b.ShowsLayer(items, m_width, m_height);
    if (layer)
    {
        cairo_set_source_surface(cr, b.layer, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
    b.DrawItems(cr, items, layer);
    cairo_restore(cr);
}

std::vector<std::string> Document::PageTexts(int index) const
{
    std::vector<std::string> texts;
    wxString reason;
    if (index >= 0 && index < PageCount() && m_impl->LayOutUpTo(index, reason))
        for (const PageItem& item : m_impl->pages[index])
            if (item.kind == 0)
                texts.push_back(m_impl->texts[item.text]);
    return texts;
}

bool Document::WritePdf(const wxString& path, int first, int last, wxString& reason, double paperWidth,
                        double paperHeight) const
{
    PdfFile pdf(*this);
    if (!pdf.Open(path, first, last, reason, paperWidth, paperHeight))
        return false;
    while (!pdf.Done())
        if (!pdf.WriteFor(60, reason))
            return false;
    return pdf.Commit(reason);
}

bool Document::WritePage(cairo_t* cr, int page, double paperWidth, double paperHeight, wxString& reason) const
{
    if (!m_impl->LayOutUpTo(page, reason))
        return false;
    DrawOnPaper(cr, page, paperWidth, paperHeight);
    cairo_show_page(cr);
    if (m_letGo)
        std::vector<PageItem>().swap(m_impl->pages[page]);
    return true;
}

PdfFile::PdfFile(const Document& document) : m_document(document) {}

PdfFile::~PdfFile()
{
    // Not committed: the writer removes what was written.
    Close();
}

void PdfFile::Close()
{
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface)
    {
        cairo_surface_finish(m_surface);
        cairo_surface_destroy(m_surface);
    }
    m_cr = nullptr;
    m_surface = nullptr;
    m_file.reset();
}

bool PdfFile::Fail(Failure failure, const wxString& why, wxString& reason)
{
    m_failure = failure;
    reason = why;
    Close();
    return false;
}

bool PdfFile::Open(const wxString& path, int first, int last, wxString& reason, double paperWidth, double paperHeight)
{
    Close();
    m_failure = Failure::None;
    if (paperWidth <= 0 || paperHeight <= 0)
    {
        paperWidth = m_document.PageWidth();
        paperHeight = m_document.PageHeight();
    }
    m_document.OrientPaper(paperWidth, paperHeight);
    m_paperWidth = paperWidth;
    m_paperHeight = paperHeight;
    m_first = m_next = std::max(first, 0);
    m_last = std::min(last, m_document.PageCount() - 1);
    const wxFileName target(path);
    m_folder = target.GetPath();
    // What exports killed midway left in this folder goes first.
    KxRemoveAbandonedExports(m_folder);
    const wxString temporary =
        wxFileName(m_folder, "." + target.GetFullName() + wxString::Format(".%d.part", static_cast<int>(getpid())))
            .GetFullPath();
    // Every byte goes through a writer that checks each write, the flush to
    // disk, the close and the rename: a PDF cut short by a full or failing
    // disk never takes the place of the file that was there.
    m_file = std::make_unique<CKxSafeFileWriter>();
    if (!m_file->Create(path, temporary))
        return Fail(Failure::File, KxWriteFailureText(m_file->GetErrorNumber(), m_folder), reason);
    const cairo_write_func_t write = [](void* closure, const unsigned char* data, unsigned int length) {
        return static_cast<CKxSafeFileWriter*>(closure)->Write(reinterpret_cast<const char*>(data), length)
                   ? CAIRO_STATUS_SUCCESS
                   : CAIRO_STATUS_WRITE_ERROR;
    };
    m_surface = cairo_pdf_surface_create_for_stream(write, m_file.get(), paperWidth, paperHeight);
    m_cr = cairo_create(m_surface);
    return true;
}

bool PdfFile::WriteFor(double seconds, wxString& reason)
{
    if (!m_cr)
        return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do
    {
        if (Done())
            return true;
        // Each page is written as soon as it is laid out; a page that cannot
        // be laid out leaves no file.
        wxString why;
        if (!m_document.WritePage(m_cr, m_next, m_paperWidth, m_paperHeight, why))
            return Fail(Failure::Page, why, reason);
        ++m_next;
        // A write that failed ends the PDF at once (a full disk).
        if (m_file->GetErrorNumber() != 0)
            return Fail(Failure::File, KxWriteFailureText(m_file->GetErrorNumber(), m_folder), reason);
    } while (std::chrono::steady_clock::now() < until);
    return true;
}

bool PdfFile::Commit(wxString& reason)
{
    if (!m_cr || !Done())
        return false;
    cairo_status_t status = cairo_status(m_cr);
    cairo_destroy(m_cr);
    m_cr = nullptr;
    cairo_surface_finish(m_surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(m_surface);
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    if (m_file->GetErrorNumber() != 0 || (status == CAIRO_STATUS_SUCCESS && !m_file->Commit()))
        // A failed write, flush, close or rename says why in the program's
        // language (a full disk).
        return Fail(Failure::File, KxWriteFailureText(m_file->GetErrorNumber(), m_folder), reason);
    if (status != CAIRO_STATUS_SUCCESS)
        return Fail(Failure::File, wxString::FromUTF8(cairo_status_to_string(status)), reason);
    m_file.reset();
    return true;
}
} // namespace QvReport
