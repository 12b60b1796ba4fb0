// Print layouts from bytes: the file is read as a layout; a layout that
// loads has its query split and merged with a filter and is laid out over a
// few rows, and its first page drawn into a small image.
#include "FuzzSupport.h"

#include "views/report/Report.h"

#include <cairo.h>

// Font configuration, Pango and GLib keep their caches for the whole process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:libharfbuzz\nleak:libcairo\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteFile("Layout.rpt", std::string(reinterpret_cast<const char*>(data), size));
    QvReport::Layout layout;
    wxString reason;
    if (!QvReport::LoadLayout(wxString::FromUTF8(path), layout, reason))
        return 0;
    QvReport::QueryParts parts;
    const std::string sql = layout.query.select + layout.query.from + layout.query.where + layout.query.order;
    if (QvReport::SplitQuery(sql, parts))
    {
        bool changed = false;
        (void)QvReport::MergeQuery(parts, "A=1 OR B=2", "C", "D", changed);
    }
    QvReport::Rows rows;
    rows.columns = {"id", "takeofftime", "flighttime", "comment"};
    for (int i = 0; i < 30; ++i)
        rows.rows.push_back({QvReport::Value::Num(i), QvReport::Value::Str("2024-01-02 03:04:05"),
                             QvReport::Value::Num(i * 7), i % 3 ? QvReport::Value::Str("x") : QvReport::Value()});
    QvReport::Context context;
    context.title = "Log";
    QvReport::Document document;
    if (!document.Build(layout, rows, context, reason) || document.PageCount() > 200)
        return 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 60, 85);
    cairo_t* cr = cairo_create(surface);
    document.DrawPage(cr, 0, 0.1);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
