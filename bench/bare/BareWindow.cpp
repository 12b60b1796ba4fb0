// The floor of the memory comparison: a bare wxWidgets window with a
// virtual report list of 41 columns and 20,000 rows, nothing else. The
// window benchmark starts it like the program and reads its memory.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

namespace {
class BareList : public wxListCtrl
{
public:
    explicit BareList(wxWindow* parent)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL)
    {
        for (int c = 0; c < 41; ++c)
            AppendColumn(wxString::Format("Column %d", c));
        SetItemCount(20000);
        EnsureVisible(19999);
    }

protected:
    wxString OnGetItemText(long item, long column) const override { return wxString::Format("%ld.%ld", item, column); }
};

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare window", wxDefaultPosition, wxSize(1200, 800));
        new BareList(frame);
        frame->Show();
        return true;
    }
};
} // namespace

wxIMPLEMENT_APP(BareApp);
