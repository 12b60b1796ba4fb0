/*
 * Takes the totals a pilot brings from earlier logbooks, as counts and as times in minutes. Tables
 * tie each field to its input, label and text, and from them OnInitDialog builds the groups; a
 * field's slot in m_times then tells the later methods whether it is a time or a count.
 * OnSetActive adapts the page to the other pages' choices, hiding groups, switching the time
 * format and moving the night group. Validate works on Values, so a saving DoDataExchange has to
 * come first, and it checks single values before it compares them with each other.
 */
#include "settings/DlgSettingsPageOffset.h"

#include "core/text/TextChoice.h"
#include "platform/Seams.h"
#include "settings/DlgSettings.h"
#include "settings/DlgSettingsPageOwner.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"
#include "ui/KxDialog.h"
#include "ui/KxInputs.h"
#include "ui/KxEdit.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace QvSet;

namespace {
using F = CDlgSettingsPageOffset;

// One input of the page: the field, which is also the index into Values and m_times, with the
// window ids of input and label. OnSetActive repeats some of these ids as plain numbers when it
// hides groups, so an id has to change in both places.
struct FieldInfo
{
    F::Field field;
    int control;
    int label;
    unsigned text; // number of the label's text
};

// Groups in the order the page shows them.
const FieldInfo kFirst[] = {
    {F::FlightNumber, 1335, 1545, IDS_SET_OFFSET_LAST_FLIGHT_NUMBER},
    {F::Landings, 1552, 1551, 6131},
    {F::BlockTime, 1547, 1546, 6110},
    {F::FlightTime, 1328, 1548, 6109},
};
// Both texts also appear in the first group; only the title of the surrounding box tells them
// apart on the page.
const FieldInfo kNight[] = {
    {F::FlightTimeNight, 1332, 1550, 6109},
    {F::LandingsNight, 1295, 1553, 6131},
};
// The second and third entries are parts of the first: Validate wants their sum to be no larger
// than it.
const FieldInfo kIfr[] = {
    {F::FlightTimeIfr, 1330, 1549, 6109},
    {F::FlightTimeIfrAct, 1337, 1662, 6269},
    {F::FlightTimeIfrSim, 1339, 1663, 6270},
};
const FieldInfo kGlider[] = {
    {F::WinchLaunchs, 1557, 1555, 6328},
    {F::Aerotows, 1561, 1559, 6329},
    {F::SelfLaunchs, 1565, 1563, 6330},
};
// Validate compares each of these with the flight time on its own and not as a sum, so they may
// overlap: with 6000 minutes flown, 6000 multi-engine land and 4000 jet are accepted together.
const FieldInfo kCategory[] = {
    {F::SingleEngineLand, 1343, 1666, IDS_SET_OFFSET_SE_LAND},
    {F::MultiEngineLand, 1345, 1667, IDS_SET_OFFSET_ME_LAND},
    {F::SingleEngineSea, 1369, 1676, IDS_SET_OFFSET_SE_SEA},
    {F::MultiEngineSea, 1897, 1896, IDS_SET_OFFSET_ME_SEA},
    {F::Glider, 1351, 1670, 6079},
    {F::MotorGlider, 1367, 1675, 6080},
    {F::Ultralight, 1363, 1674, 6081},
    {F::Simulator, 1371, 1677, 6083},
    {F::Jet, 2077, 2076, 6089},
};
// Dual is the entry labelled with the PICUS text, and it is shown and checked only when the
// sheet's UsesPicUs says so.
const FieldInfo kFunction[] = {
    {F::PIC, 1347, 1668, IDS_SET_OFFSET_PIC},    {F::SIC, 1349, 1669, IDS_SET_OFFSET_SIC},
    {F::Dual, 1359, 1673, IDS_SET_OFFSET_PICUS}, {F::DualRcv, 2086, 2085, 6122},
    {F::Solo, 1353, 1671, IDS_SET_OFFSET_SOLO},  {F::Instructor, 1355, 1672, 6124},
    {F::CrossCountry, 1341, 1665, 6149},
};

// Calls visit for every entry of the six tables. A new table has to be added here too, or
// ControlOf finds no control for its fields. The visitor cannot stop the walk early.
template <class Visit>
void ForEachField(Visit visit)
{
    for (const FieldInfo& f : kFirst)
        visit(f);
    for (const FieldInfo& f : kNight)
        visit(f);
    for (const FieldInfo& f : kIfr)
        visit(f);
    for (const FieldInfo& f : kGlider)
        visit(f);
    for (const FieldInfo& f : kCategory)
        visit(f);
    for (const FieldInfo& f : kFunction)
        visit(f);
}

// The page shows German only for the German program language and English
// for every other one.
CString LabelText(unsigned id) { return QvChosenText(id); }
} // namespace

CDlgSettingsPageOffset::CDlgSettingsPageOffset() : CKxPropertyPage(IDD_SETTINGS_OFFSET, false) {}

CDlgSettingsPageOffset::~CDlgSettingsPageOffset() = default;

// Returns the window id of a field's input, or 0 when no table lists the field.
int CDlgSettingsPageOffset::ControlOf(Field field)
{
    int control = 0;
    ForEachField([&](const FieldInfo& f) {
        if (f.field == field)
            control = f.control;
    });
    return control;
}

// Names the counts and treats everything else as a time. A new count field has to be added here,
// otherwise OnInitDialog gives it a time control.
bool CDlgSettingsPageOffset::IsTime(Field field)
{
    switch (field)
    {
    case FlightNumber:
    case WinchLaunchs:
    case Aerotows:
    case SelfLaunchs:
    case Landings:
    case LandingsNight: return false;
    default: return true;
    }
}

bool CDlgSettingsPageOffset::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Builds one titled group from a table range and returns its sizer. The columns argument
    // counts pairs of label and input, so the grid gets twice as many: 3 for the categories makes
    // 6 grid columns.
    auto addGroup = [this](wxSizer* into, int boxId, const CString& title, const FieldInfo* begin, const FieldInfo* end,
                           int columns) -> wxSizer* {
        auto* group = new wxStaticBoxSizer(new wxStaticBox(this, boxId, title), wxVERTICAL);
        wxWindow* box = group->GetStaticBox();
        auto* grid = new wxFlexGridSizer(columns * 2, wxSize(4, 2));
        for (const FieldInfo* f = begin; f != end; ++f)
        {
            grid->Add(QvUi::Label(box, f->label, LabelText(f->text)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
            if (IsTime(f->field))
            {
                // Only time fields fill their slot; the empty slots of the counts are what
                // DoDataExchange and OnSetActive test for. Totals run far past a day, hence the
                // raised hour limit and the sample text as wide as six hour digits.
                m_times[f->field] = std::make_unique<CKxTimeCtrl>(23);
                m_times[f->field]->SetMaxHours(99999);
                grid->Add(KxFitText(m_times[f->field]->Create(box, f->control), "000000:00"), 0, wxALL, 2);
            }
            else
            {
                // Letters are kept out while typing, but the field can still be left empty, so the
                // exchange and Validate have to deal with that.
                wxTextCtrl* count = QvUi::Edit(box, f->control, 5);
                KxDigitsOnly(count);
                grid->Add(count, 0, wxALL, 2);
            }
        }
        group->Add(grid);
        into->Add(group, 0, wxEXPAND | wxALL, 4);
        return group;
    };
    // Both rows and the night group are kept as members because OnSetActive moves the group
    // between them later. It starts in the middle row, in front of IFR.
    m_firstRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_firstRow, 0, wxEXPAND);
    addGroup(m_firstRow, 1906, LabelText(IDS_SET_OFFSET_FIRST_GROUP), std::begin(kFirst), std::end(kFirst), 2);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_middleRow = middle;
    m_nightGroup = addGroup(middle, 1907, LabelText(6177), std::begin(kNight), std::end(kNight), 1);
    addGroup(middle, 1908, "IFR", std::begin(kIfr), std::end(kIfr), 1);
    addGroup(middle, 1909, LabelText(IDS_SET_OFFSET_GLIDER_GROUP), std::begin(kGlider), std::end(kGlider), 1);
    top->Add(middle, 0, wxEXPAND);
    addGroup(top, 1910, LabelText(IDS_SET_OFFSET_CATEGORY_GROUP), std::begin(kCategory), std::end(kCategory), 3);
    addGroup(top, 1911, LabelText(6126), std::begin(kFunction), std::end(kFunction), 4);
    SetSizer(top);
    DoDataExchange(false);
    return true;
}

// Brings the page in line with choices made on other pages since the last visit.
bool CDlgSettingsPageOffset::OnSetActive()
{
    // Takes over what the controls hold before the time format is switched. Values changed from
    // outside after the page was built are overwritten here unless they were first loaded into the
    // controls.
    DoDataExchange(true);
    if (CDlgSettings* sheet = SettingsSheetOf(this))
    {
        // Only the display changes: 90 minutes may read 1:30 or 1.5, while Values stays in
        // minutes.
        const bool decimal = sheet->IsFlightTimeDecimal();
        for (auto& time : m_times)
            if (time)
            {
                time->SetDecimal(decimal);
                time->UpdateText();
            }
        // Each list names the box together with its labels and inputs. Hidden inputs keep their
        // numbers, and Validate asks the sheet the same questions to leave those groups out.
        QvUi::Show(this, {1907, 1550, 1332, 1553, 1295}, sheet->UsesNight());
        QvUi::Show(this, {1908, 1549, 1330, 1662, 1337, 1663, 1339}, sheet->UsesIfr());
        QvUi::Show(this, {1909, 1555, 1557, 1559, 1561, 1563, 1565}, sheet->UsesGlider());
        QvUi::Show(this, {1673, 1359}, sheet->UsesPicUs());
        // Night alone stands beside the first group; with IFR or glider it
        // opens the middle row.
        const bool nightBeside = sheet->UsesNight() && !sheet->UsesIfr() && !sheet->UsesGlider();
        // The group is moved only when its place really changes, so Detach is always called on the
        // row that holds it.
        if (nightBeside != m_nightBeside)
        {
            // Detach takes the group out of its old row without destroying it, which must happen
            // before the other row adopts it; a sizer may belong to one parent only.
            m_nightBeside = nightBeside;
            (nightBeside ? m_middleRow : m_firstRow)->Detach(m_nightGroup);
            if (nightBeside)
                m_firstRow->Add(m_nightGroup, 0, wxEXPAND | wxALL, 4);
            else
                m_middleRow->Insert(0, m_nightGroup, 0, wxEXPAND | wxALL, 4);
        }
        Layout();
    }
    return CKxPropertyPage::OnSetActive();
}

// Copies every field between Values and its input, the flight number input standing for the whole
// page. Without it nothing is copied.
bool CDlgSettingsPageOffset::DoDataExchange(bool save)
{
    if (!FindWindow(1335))
        return true;
    for (int i = 0; i < FieldCount; ++i)
    {
        const Field field = static_cast<Field>(i);
        if (m_times[i])
        {
            if (save)
                Values[i] = m_times[i]->GetMinutes();
            else
                m_times[i]->SetMinutes(Values[i]);
        }
        else if (save)
        {
            // Text that is empty or not a whole number becomes -1, which the range check starting
            // at 0 refuses. The second assignment is needed because a failed ToLong may already
            // have stored leading digits, such as 12 from "12a".
            long value = -1;
            if (!QvUi::GetText(this, ControlOf(field)).Trim(true).Trim(false).ToLong(&value))
                value = -1;
            Values[i] = static_cast<int>(value);
        }
        else
            QvUi::SetText(this, ControlOf(field), wxString::Format("%d", Values[i]));
    }
    return true;
}

// Runs in three stages and stops at the first fault. The comparisons in the last stage rely on the
// earlier ones having ruled out negative values, since a -1 would distort the sums. Without a
// sheet all groups are checked and regulation 0 is assumed.
bool CDlgSettingsPageOffset::Validate()
{
    CDlgSettings* sheet = SettingsSheetOf(this);
    const bool night = sheet ? sheet->UsesNight() : true;
    const bool ifr = sheet ? sheet->UsesIfr() : true;
    const bool glider = sheet ? sheet->UsesGlider() : true;
    const bool picUs = sheet ? sheet->UsesPicUs() : true;
    const int regulation = sheet ? sheet->GetOwnerPage()->Regulation : 0;
    const auto& v = Values;

    // 1. Counts.
    std::vector<Field> counts = {FlightNumber, Landings};
    // Counts of a hidden group are skipped, because the user could not reach the input to correct
    // it.
    if (night)
        counts.push_back(LandingsNight);
    if (glider)
        for (Field f : {WinchLaunchs, SelfLaunchs, Aerotows})
            counts.push_back(f);
    for (Field f : counts)
    {
        // The message reuses the label text of the table, so it names the input as the page does.
        unsigned label = 0;
        ForEachField([&](const FieldInfo& i) {
            if (i.field == f)
                label = i.text;
        });
        if (!CheckRange(ControlOf(f), v[f], 0, 99999, label))
            return false;
    }

    // 2. Valid times.
    struct Named
    {
        Field field;
        CString name;
    };
    // These names are kept apart from the table's labels: the night and IFR times are labelled
    // there with the same text as the flight time, which would leave a message ambiguous.
    std::vector<Named> times = {{BlockTime, T(6110)}, {FlightTime, T(6109)}};
    if (night)
        times.push_back({FlightTimeNight, T(6141)});
    if (ifr)
        times.insert(times.end(), {{FlightTimeIfr, T(6140)}, {FlightTimeIfrAct, T(6269)}, {FlightTimeIfrSim, T(6270)}});
    times.insert(times.end(), {{SingleEngineLand, T(6273)},
                               {SingleEngineSea, T(6331)},
                               {MultiEngineLand, T(6274)},
                               {MultiEngineSea, T(6339)},
                               {Ultralight, T(6081)},
                               {MotorGlider, T(6080)},
                               {Glider, T(6079)},
                               {Simulator, T(6083)},
                               {Jet, T(6089)},
                               {CrossCountry, T(6149)},
                               {DualRcv, T(6122)},
                               {Solo, "Solo"},
                               {PIC, "PIC"},
                               {SIC, "SIC"},
                               {Instructor, T(6124)}});
    if (picUs)
        times.push_back({Dual, T(6318)});
    // A negative number marks a time that could not be read; 0 is accepted.
    for (const Named& n : times)
        if (v[n.field] < 0)
        {
            QvUi::Focus(this, ControlOf(n.field));
            CString message = T(5601);
            message.Replace("%1", n.name);
            KxMessageBox(message, MB_OK);
            return false;
        }

    // 3. Relations.
    auto fail = [this](Field focus, int textId, const CString& with = CString()) {
        QvUi::Focus(this, ControlOf(focus));
        CString message = T(textId);
        message.Replace("%1", with);
        KxMessageBox(message, MB_OK);
        return false;
    };
    const int block = v[BlockTime];
    const int flight = v[FlightTime];
    // A block time of 0 counts as not given: block 0 with flight 600 passes here, block 500 with
    // flight 600 does not.
    if (block > 0 && block < flight)
        return fail(FlightTime, 5574);
    if (night)
    {
        // Only regulation 0 also measures night time against the block time; the flight time is
        // the limit under every regulation. The IFR checks below follow the same pattern.
        if (regulation == 0 && block < v[FlightTimeNight])
            return fail(FlightTimeNight, 5576, T(6110));
        if (flight < v[FlightTimeNight])
            return fail(FlightTimeNight, 5576, T(6109));
        if (v[Landings] < v[LandingsNight])
            return fail(LandingsNight, 5575);
    }
    if (ifr)
    {
        if (regulation == 0 && block < v[FlightTimeIfr])
            return fail(FlightTimeIfr, 5602, T(6110));
        if (flight < v[FlightTimeIfr])
            return fail(FlightTimeIfr, 5602, T(6109));
        // The two parts are tested singly first, so that the message fits the part at fault. With
        // 400 IFR, 300 and 200 each pass alone, and only their sum of 500 is refused.
        if (v[FlightTimeIfr] < v[FlightTimeIfrAct])
            return fail(FlightTimeIfrAct, 5623);
        if (v[FlightTimeIfr] < v[FlightTimeIfrSim])
            return fail(FlightTimeIfrSim, 5624);
        if (v[FlightTimeIfr] < v[FlightTimeIfrAct] + v[FlightTimeIfrSim])
            return fail(FlightTimeIfrAct, 5625);
    }
    // Every launch needs a landing: 4 winch launches, 5 aerotows and 2 self-launches make 11 and
    // do not fit 10 landings.
    if (glider && v[Landings] < v[WinchLaunchs] + v[Aerotows] + v[SelfLaunchs])
        return fail(Landings, 5650);
    // Each time here may not exceed the flight time, and each has its own message. They are
    // compared one by one, in the order listed, and never added up.
    const struct
    {
        Field field;
        int text;
    } partsOfFlight[] = {{SingleEngineLand, 5626}, {SingleEngineSea, 5651}, {MultiEngineLand, 5627},
                         {MultiEngineSea, 5657},   {Ultralight, 5648},      {MotorGlider, 5649},
                         {Glider, 5631},           {Simulator, 5652},       {Jet, 5667},
                         {CrossCountry, 5628},     {DualRcv, 5634}};
    for (const auto& p : partsOfFlight)
        if (flight < v[p.field])
            return fail(p.field, p.text);
    if (flight < v[Solo] || v[DualRcv] < v[Solo])
        return fail(Solo, 5632);
    if (flight < v[PIC])
        return fail(PIC, 5629);
    if (flight < v[SIC])
        return fail(SIC, 5630);
    if (flight < v[Instructor])
        return fail(Instructor, 5633);
    // Checked only while its input is shown, like the groups above.
    if (picUs && flight < v[Dual])
        return fail(Dual, 5644);
    return true;
}
