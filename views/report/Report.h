// The report renderer: a layout (our own XML), the print query merged with a
// list's filter and order, and a page model of texts, lines and boxes in
// points that is replayed onto a PDF file or any Cairo surface.
#pragma once

#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CKxDbRowReader;
class CKxSafeFileWriter;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class KxDbSession;

namespace QvReport {
// A value of a field, parameter or expression.
struct Value
{
    enum Kind : unsigned char
    {
        Null,
        Number,
        Text
    };
    Kind kind = Null;
    double number = 0;
    std::string text; // UTF-8

    static Value Num(double v)
    {
        Value r;
        r.kind = Number;
        r.number = v;
        return r;
    }
    static Value Str(std::string v)
    {
        Value r;
        r.kind = Text;
        r.text = std::move(v);
        return r;
    }
    bool IsTrue() const { return kind == Number ? number != 0 : kind == Text && !text.empty(); }
    double AsNumber() const;
    std::string AsText() const;
};

// A query in its four parts; each part carries its keyword ("FROM ...").
struct QueryParts
{
    std::string select, from, where, order;
};

// Splits one statement at its top-level whole keywords FROM, WHERE and
// ORDER BY (not inside brackets, literals or longer names). False when there
// is no top-level FROM.
bool SplitQuery(const std::string& sql, QueryParts& parts);
// The list's condition W and order C (D its default) merged into the parts;
// changed false when the query stays as the layout has it.
std::string MergeQuery(QueryParts parts, const std::string& where, const std::string& order,
                       const std::string& defaultOrder, bool& changed);

// A parsed expression.
class Expr;
using ExprPtr = std::shared_ptr<const Expr>;
// Parses an expression; null with a reason on a syntax error.
ExprPtr ParseExpr(const std::string& text, std::string& error);

struct Item
{
    enum Kind : unsigned char
    {
        Text,
        Field,
        Line,
        Box
    };
    Kind kind = Text;
    double x = 0, y = 0, w = 0, h = 0; // mm in the band
    double lineWidth = 0.2; // mm
    double size = 0; // font size in pt; 0: the report's
    bool bold = false;
    bool wrap = false;
    bool fill = false; // boxes: light grey fill
    bool always = false; // detail: drawn in empty rows too
    int align = 0; // 0 left, 1 right, 2 centre
    std::string en, de; // Text
    ExprPtr expr; // Field
    ExprPtr visible; // null: always visible
};

struct Band
{
    double height = 0; // mm
    std::vector<Item> items;
};

struct Parameter
{
    std::string name;
    int type = 0; // 0 text, 1 number, 2 boolean
    Value value; // default
};

struct Sum
{
    std::string name;
    ExprPtr expr;
    ExprPtr offset; // added before the first row (a parameter, or an expression of them)
    bool carry = false; // also the expression over the rows the list carries before its first
};

struct Layout
{
    int orientation = 1; // 1 portrait, 2 landscape
    double margin = 10; // mm
    double fontSize = 8; // pt
    QueryParts query;
    std::vector<Parameter> parameters;
    std::vector<Sum> sums;
    Band pageHeader, columnHeader, detail, pageFooter, reportFooter;
    int rowsPerPage = 0; // 0: rows flow until the page is full
    ExprPtr groupBy; // optional group: a header band when the value changes
    Band groupHeader;
};

// Reads a layout file; false with the reason.
bool LoadLayout(const wxString& path, Layout& layout, wxString& reason);

// Replaces every "{Name}" outside literals by the term that term() gives
// for Name; false with the unknown name.
bool ExpandQueryTerms(std::string& sql, const std::function<bool(const std::string&, std::string&)>& term,
                      std::string& unknown);

// Why the print's query cannot be run, in the program's language: the
// database's reason (a column, table or function it lacks, the place of a
// syntax error) said again, any other reason quoted as it came.
wxString QueryFailedText(const wxString& reason);

// Rows of the print query.
struct Rows
{
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
};

// Runs one read-only statement (Jet text, translated by the session) and
// reads its rows; false with the reason.
bool ReadRows(KxDbSession& session, const wxString& jetSql, Rows& rows, wxString& reason);

// The rows of a print read a slice at a time: one read-only statement kept
// open on a connection of the print's own, inside one read transaction, so
// that the count and every slice see the logbook as it was when the print
// began (what is written meanwhile goes to the journal beside it).
class RowStream
{
public:
    // Takes the open session and begins the read transaction on it.
    explicit RowStream(std::unique_ptr<KxDbSession> session);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // The session, for other reads inside the same transaction.
    KxDbSession& Session() { return *m_session; }
    // Prepares the statement and counts its rows with countSql (the same
    // rows, in any order); false with the reason.
    bool Open(const wxString& jetSql, const wxString& countSql, wxString& reason);
    const std::vector<std::string>& Columns() const { return m_columns; }
    int Count() const { return m_count; }
    int RowsRead() const { return m_read; }
    // Appends up to n further rows to into; false with the reason, also when
    // the statement ends before the count or goes on past it. Rows done with
    // may be handed back in spare to be read into again.
    template <class Into>
    bool Read(int n, Into& into, wxString& reason, std::vector<std::vector<Value>>* spare = nullptr);
    // True when keeping the transaction open would hold writers off (the
    // default journal) while the program waits for input: such a print
    // reads all its rows at once.
    bool HoldsWritersOff() const;
    // A brief stream is read to its end before the program takes its next
    // input (a print or a PDF made at once), so it holds no writer of the
    // program's off, whatever the journal.
    void SetBrief(bool brief) { m_brief = brief; }

private:
    bool Step(std::vector<Value>& row, bool& done, wxString& reason);
    void Finish();
    std::unique_ptr<KxDbSession> m_session;
    std::unique_ptr<CKxDbRowReader> m_reader;
    std::vector<std::string> m_columns;
    int m_count = 0, m_read = 0;
    bool m_inTransaction = false;
    bool m_brief = false;
};

template <class Into>
bool RowStream::Read(int n, Into& into, wxString& reason, std::vector<std::vector<Value>>* spare)
{
    for (int i = 0; i < n; ++i)
    {
        std::vector<Value> row;
        if (spare && !spare->empty())
        {
            row = std::move(spare->back());
            spare->pop_back();
        }
        bool done = false;
        if (!Step(row, done, reason))
            return false;
        if (done)
            break;
        into.push_back(std::move(row));
    }
    return true;
}

// A function of the program that an expression can call: false with the
// reason when the arguments do not fit.
using Function = std::function<bool(const std::vector<Value>& args, Value& out, std::string& error)>;

// What the program lends a print: the parameters' values and its own
// functions (the list's numbers and amounts, so that the print shows what
// the list shows).
struct Context
{
    std::map<std::string, Value> parameters; // names in lower case
    std::map<std::string, Function> functions; // names in lower case
    std::string title;
};

class PdfFile;

class Document
{
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The paper the pages are put on, in points (0: the design's A4); it
    // takes the design's orientation. The design keeps the layout's margins
    // from the paper's left and top edges and is scaled to fit inside the
    // margins of the paper (not at all on A4).
    void SetPaper(double width, double height);
    // The page size in points: the paper's.
    double PageWidth() const;
    double PageHeight() const;
    // The number of pages, known as soon as the rows are paginated.
    int PageCount() const;
    // Draws a page onto cr, the paper scaled by scale (1 = points); a page
    // not yet laid out is laid out first (nothing is drawn when that fails).
    void DrawPage(cairo_t* cr, int page, double scale) const;
    // Writes pages first..last (0-based) into a PDF of the paper size
    // (points; 0: the document's paper) under a temporary name, renamed over
    // path when complete; false with the reason and no file.
    bool WritePdf(const wxString& path, int first, int last, wxString& reason, double paperWidth = 0,
                  double paperHeight = 0) const;
    // A document made for one PDF only lets go of each page once it is
    // written, so a big print does not hold all its pages at once; such a
    // page is not drawn again.
    void LetGoOfWrittenPages() { m_letGo = true; }
    // The text items of a page, in order (for tests and the benchmark).
    std::vector<std::string> PageTexts(int page) const;

    // Lays out the rows along the layout; false with the reason (an
    // expression that refers to nothing, for example). carried: the rows
    // the list carries before the printed ones (earlier years), summed into
    // the sums marked carry.
    bool Build(const Layout& layout, const Rows& rows, const Context& context, wxString& reason,
               const Rows* carried = nullptr);
    // Paginates the rows and lays out the first page only; the document
    // keeps layout, rows and context and lays out the others on demand
    // (LayOut, LayOutFor, or drawing a page), always in page order, so that
    // each page carries the sums of the pages before it.
    bool Start(Layout layout, Rows rows, Context context, wxString& reason, const Rows* carried = nullptr);
    // The same with rows still to be read: the page count comes from the
    // stream's count, and each page reads the rows it shows when it is laid
    // out (all at once when the layout groups its rows or the stream may not
    // be held open).
    bool Start(Layout layout, std::unique_ptr<RowStream> rows, Context context, wxString& reason,
               const Rows* carried = nullptr);
    // Lays out the pages up to page (0-based); false with the reason.
    bool LayOut(int page, wxString& reason);
    // Lays out further pages for about the given seconds; false with the
    // reason when a page fails.
    bool LayOutFor(double seconds, wxString& reason);
    // The pages laid out so far.
    int PagesLaidOut() const;
    // The rows read so far (for tests and the benchmark).
    int RowsRead() const;

private:
    friend class PdfFile;
    // Lays out a page, draws it onto the PDF's context and ends the page;
    // false with the reason when it cannot be laid out.
    bool WritePage(cairo_t* cr, int page, double paperWidth, double paperHeight, wxString& reason) const;
    bool StartWith(Layout layout, std::vector<std::string> columns, Context context, wxString& reason,
                   const Rows* carried);
    // The paper of a size in the design's orientation.
    void OrientPaper(double& width, double& height) const;
    void DrawOnPaper(cairo_t* cr, int page, double paperWidth, double paperHeight) const;
    struct Impl;
    struct PageItem;
    std::unique_ptr<Impl> m_impl;
    double m_width = 595.28, m_height = 841.89;
    double m_margin = 0; // points
    double m_paperWidth = 0, m_paperHeight = 0;
    bool m_letGo = false;
};

// A PDF of a document's pages written a few pages at a time under a
// temporary name beside its path, so that a long one can show its progress
// and be stopped between two pages. Only Commit puts it in place of the
// file at path; a PdfFile that ends without it removes what it wrote and
// leaves the file that was there as it was.
class PdfFile
{
public:
    // What stopped the PDF: a page that cannot be laid out, or the file
    // (its folder, a write, the flush to disk, the close or the rename).
    enum class Failure
    {
        None,
        Page,
        File
    };
    explicit PdfFile(const Document& document);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Creates the temporary file for pages first..last (0-based) of the
    // paper size (points; 0: the document's paper); false with the reason.
    bool Open(const wxString& path, int first, int last, wxString& reason, double paperWidth = 0,
              double paperHeight = 0);
    // Writes further pages for about the given seconds, at least one; false
    // with the reason when a page or a write fails.
    bool WriteFor(double seconds, wxString& reason);
    bool Done() const { return m_next > m_last; }
    int PagesWritten() const { return m_next - m_first; }
    int PageTotal() const { return m_last - m_first + 1; }
    // Ends the PDF, brings it to disk and renames it over path; false with
    // the reason, the older file then kept.
    bool Commit(wxString& reason);
    Failure GetFailure() const { return m_failure; }

private:
    bool Fail(Failure failure, const wxString& why, wxString& reason);
    void Close();
    const Document& m_document;
    std::unique_ptr<CKxSafeFileWriter> m_file;
    wxString m_folder;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    double m_paperWidth = 0, m_paperHeight = 0;
    int m_first = 0, m_last = -1, m_next = 0;
    Failure m_failure = Failure::None;
};
} // namespace QvReport
