/*
 * Filters by role, pilot flying and crew, where the role decides what the pilot-flying list
 * offers. FlightAs holds the data value of an entry, PilotFlying a mere position. OnRoleChanged
 * therefore adjusts PilotFlying, stores the role, refills the list and updates label and state, in
 * that order. Opening the page ends with the same two steps, after DoDataExchange(false).
 */
#include "settings/DlgLogFilterPagePilot.h"

#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

using namespace QvSet;

CDlgLogFilterPagePilot::CDlgLogFilterPagePilot(CQuillavenDoc* doc)
    : CKxPropertyPage(IDD_LOGFILTER_PILOT, false),
      Document(doc)
{
}

// Role 6 stands between 1 and 2, not at the end. It is offered if the settings have it or the
// filter uses it already, so a stored choice can still be selected.
std::vector<int> CDlgLogFilterPagePilot::Roles() const
{
    std::vector<int> roles = {-1, 0, 1};
    if (FlightAs == 6 || Document->GetSettings()->HasPicUs())
        roles.push_back(6);
    for (int r : {2, 3, 4, 5})
        roles.push_back(r);
    return roles;
}

// The first entry is present for each role. Role 0 gets two more only in a commercial logbook,
// roles 1 and 6 in any; roles 2 and 3 get a different pair, and the rest get none.
std::vector<CString> CDlgLogFilterPagePilot::PilotFlyingEntries(int role) const
{
    std::vector<CString> entries = {T(6148)};
    const bool commercial = Document->GetSettings()->IsCommercial();
    if ((role == 0 && commercial) || role == 1 || role == 6)
    {
        entries.push_back(T(6156));
        entries.push_back(T(6157));
    }
    else if (role == 2 || role == 3)
    {
        entries.push_back(T(6154));
        entries.push_back(T(6155));
    }
    return entries;
}

bool CDlgLogFilterPagePilot::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* grid = new wxFlexGridSizer(2, wxSize(4, 4));
    grid->AddGrowableCol(1);
    auto* roles = QvUi::Choice(this, IDC_LF_FLIGHTAS);
    for (int role : Roles())
        QvUi::AppendData(roles, role, role < 0 ? T(6148) : CLog::GetFlightAsName(role));
    QvUi::Row(grid, QvUi::Label(this, 13422, T(6126)), roles);
    QvUi::Row(grid, QvUi::Label(this, IDC_LF_PILOTFLYING_LABEL, T(6127)), QvUi::Choice(this, IDC_LF_PILOTFLYING));
    auto* crewBox = QvUi::Combo(this, IDC_LF_CREW, CrewList(Document));
    crewBox->SetMaxLength(255);
    QvUi::Row(grid, QvUi::Label(this, 1510, "Crew"), crewBox);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);
    roles->Bind(wxEVT_CHOICE, [this, roles](wxCommandEvent&) { OnRoleChanged(QvUi::SelectedData(roles)); });
    FindWindow(IDC_LF_PILOTFLYING)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        PilotFlying = QvUi::GetSelection(this, IDC_LF_PILOTFLYING);
    });
    // The exchange sets the role but not the pilot flying, whose list is still empty.
    // FillPilotFlying fills it and selects the position.
    DoDataExchange(false);
    FillPilotFlying();
    UpdateControls();
    return true;
}

// A choice survives only a move within its group. In a commercial logbook, going from role 0 to 6
// keeps position 2, going from 2 to 0 resets it to 0, and going to role 4 gives -1.
void CDlgLogFilterPagePilot::OnRoleChanged(int role)
{
    const int previous = FlightAs;
    const bool commercial = Document->GetSettings()->IsCommercial();
    const auto pic = [](int r) { return r == 0 || r == 1 || r == 6; };
    const auto student = [](int r) { return r == 2 || r == 3; };
    if (pic(role))
        PilotFlying = commercial ? (pic(previous) ? PilotFlying : 0) : -1;
    else if (student(role))
        PilotFlying = student(previous) ? PilotFlying : 0;
    else
        PilotFlying = -1;
    // Set only now, because the tests above compare with the previous role, while the two calls
    // below need the new one.
    FlightAs = role;
    FillPilotFlying();
    UpdateControls();
}

void CDlgLogFilterPagePilot::FillPilotFlying()
{
    auto* list = dynamic_cast<wxChoice*>(FindWindow(IDC_LF_PILOTFLYING));
    if (!list)
        return;
    // Clearing drops the selection too, so it is set again after the refill.
    list->Clear();
    for (const CString& e : PilotFlyingEntries(FlightAs))
        list->Append(e);
    QvUi::SetSelection(this, IDC_LF_PILOTFLYING, PilotFlying);
}

void CDlgLogFilterPagePilot::UpdateControls()
{
    const bool commercial = Document->GetSettings()->IsCommercial();
    QvUi::SetText(this, IDC_LF_PILOTFLYING_LABEL, commercial && FlightAs != 2 && FlightAs != 3 ? T(6127) : T(6128));
    // A PilotFlying of -1 means that the question does not apply to the role, so label and list
    // are greyed.
    QvUi::Enable(this, {IDC_LF_PILOTFLYING_LABEL, IDC_LF_PILOTFLYING}, PilotFlying >= 0);
}

bool CDlgLogFilterPagePilot::DoDataExchange(bool save)
{
    auto* roles = dynamic_cast<wxChoice*>(FindWindow(IDC_LF_FLIGHTAS));
    if (!roles)
        return true;
    if (save)
    {
        FlightAs = QvUi::SelectedData(roles);
        PilotFlying = QvUi::GetSelection(this, IDC_LF_PILOTFLYING);
        CrewText = QvUi::GetText(this, IDC_LF_CREW);
    }
    else
    {
        QvUi::SelectData(roles, FlightAs);
        QvUi::SetText(this, IDC_LF_CREW, CrewText);
    }
    return true;
}
