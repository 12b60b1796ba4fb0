/*
 * Lets the user create or edit an airfield. A new one starts on page Select with an ICAO or IATA
 * code; moving on fills the General and Note pages from the built-in reference list, an imported
 * position and, if wanted, an Internet look-up run under a progress dialog. An existing one opens
 * on General and can be refreshed by a button. The pages keep their data in members, which
 * DoDataExchange(true) reads from the controls and ShowMembers or DoDataExchange(false) writes
 * back, so members must be read before they are changed. OnFinish stores them in the document.
 */
#include "editors/DlgAirfield.h"

#include "airfields/AirfieldWebInfo.h"
#include "airfields/Airfields.h"
#include "airfields/Countrys.h"
#include "editors/EditorIds.h"
#include "views/DlgAirfieldWebUpdate.h"
#include "core/config/KxConfig.h"
#include "core/text/KxFormat.h"
#include "core/internet/KxInternet.h"
#include "core/StringIds.h"
#include "core/text/TextChoice.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "ui/KxIconButton.h"
#include "ui/KxProgressDlg.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int IDI_AIRFIELD = 229;
constexpr int IDC_SELECT_CODE = 1634;
constexpr int IDC_SELECT_INTERNET = 1834;
constexpr int IDC_SELECT_INFO = 1719;
constexpr int IDC_NAME = 1234;
constexpr int IDC_ICAO = 1233;
constexpr int IDC_IATA = 1241;
constexpr int IDC_COUNTRY = 1481;
constexpr int IDC_COORDINATES = 1247;
constexpr int IDC_LAT_HEMISPHERE = 1238;
constexpr int IDC_LON_HEMISPHERE = 1239;
constexpr int IDC_LATITUDE = 1684;
constexpr int IDC_LONGITUDE = 1685;
constexpr int IDC_NOTE = 1246;
constexpr int IDC_ACTUALIZE = 1641;
const char* const kSection = "Dialogs\\Airfield";

// Uses the configuration object if there is one and otherwise the plain integer settings, where
// anything but 0 is true. SetBool makes the same choice, so a value is read from the store it was
// written to.
bool GetBool(const char* key, bool value)
{
    if (CKxConfig* config = UiGetConfig())
        return config->GetBool(kSection, key, value);
    return UiConfigGetInt(kSection, key, value ? 1 : 0) != 0;
}

void SetBool(const char* key, bool value)
{
    if (CKxConfig* config = UiGetConfig())
        config->SetBool(kSection, key, value);
    else
        UiConfigSetInt(kSection, key, value ? 1 : 0);
}

// Can be null, so each use below tests it before searching the list.
const CAirfields* Reference() { return QvApp::GetAirfields(); }

const CCountrys* Countrys() { return QvApp::GetCountrys(); }

bool HasSources(const CString& icao)
{
    if (icao.empty() || !Countrys())
        return false;
    // A code can match more than one country. FindByIcao takes the previous match and goes on from
    // there, and one country with sources is enough.
    for (const CCountry* c = Countrys()->FindByIcao(icao, nullptr); c; c = Countrys()->FindByIcao(icao, c))
        if (c->HasWebSources())
            return true;
    return false;
}

// Carries the arguments of a look-up through the progress dialog's untyped data pointer. It owns
// neither object, so both have to live until the task has ended.
struct QvLookUpJob
{
    CAirfieldWebInfo* info;
    CKxInternetConnection* connection;
};

CString Upper(CString text)
{
    // Trims the right end, then the left, before upper-casing, so " eddf " becomes "EDDF". The
    // length tests for 3 and 4 letters rely on this.
    text.Trim(true).Trim(false);
    return text.MakeUpper();
}
} // namespace

// Runs one look-up and leaves the outcome in info.State: 0 found, 1 cancelled, 2 failed with
// ErrorText set. It tests State but does not reset it, so the caller must pass an info that starts
// at 0.
bool LookUpAirfieldTask(IKxProgressDlg* progress)
{
    auto* job = static_cast<QvLookUpJob*>(progress->GetData());
    CAirfieldWebInfo& info = *job->info;
    CKxInternetConnection& connection = *job->connection;
    progress->SetStatus(CTranslator::GetText(IDS_CONNECTING_TO_INTERNET), 0);
    // Remembered so that the end of the task closes only a connection it opened itself.
    const bool wasConnected = connection.IsConnected();
    if (!wasConnected)
    {
        const int result = connection.Connect(progress);
        if (result == 1)
            info.State = 1;
        else if (result == 2)
        {
            info.State = 2;
            info.ErrorText = connection.GetErrorText();
        }
    }
    // Connecting can succeed although the user has cancelled meanwhile; this turns it into a
    // cancel before a search starts.
    if (info.State == 0 && !progress->IsRunning())
        info.State = 1;
    bool found = false;
    if (info.State == 0)
    {
        // Emptied before the search, so that a text found here afterwards comes from the sources
        // asked and an empty one means that none gave a reason.
        info.ErrorText.clear();
        progress->SetStatus(CTranslator::GetText(IDS_EDIT_SEARCHING_AIRFIELD), 50);
        const CCountrys* countrys = info.Countrys;
        // Asks the matching countries in turn and ends at the first hit, at a cancel or when State
        // is set by a look-up. Without a country list the loop body does not run.
        for (const CCountry* c = countrys ? countrys->FindByIcao(info.GetIcao(), nullptr) : nullptr;
             c && info.State == 0 && !found; c = countrys->FindByIcao(info.GetIcao(), c))
        {
            if (!progress->IsRunning())
            {
                info.State = 1;
                break;
            }
            found = LookUpAirfield(*c, connection, info, progress);
        }
        // A cancel during the last look-up also ends the loop with nothing found. Testing it here,
        // before the next block, keeps it from being reported as an airfield that could not be
        // found.
        if (info.State == 0 && !found && !progress->IsRunning())
            info.State = 1;
        if (info.State == 0 && !found)
        {
            // The message says why: what each source answered, or that no
            // country is known for the code.
            CString why = info.ErrorText;
            if (why.empty())
                why = wxString::Format(CTranslator::GetText(IDS_EDIT_NO_COUNTRY_IS_KNOWN_FOR), info.GetIcao());
            info.State = 2;
            info.ErrorText = CTranslator::GetText(IDS_EDIT_AIRFIELD_COULD_NOT_BE_FOUND) + "\n\n" + why;
        }
    }
    // Reached after success, failure and cancel alike, so a modem line opened above does not stay
    // open.
    if (!wasConnected && connection.IsModemConnection())
        connection.Disconnect(progress);
    return info.State == 0;
}

// Page Select.

CDlgAirfieldPageSelect::CDlgAirfieldPageSelect() : CKxPropertyPage(283, false) {}

// The cast is unchecked, so this page may be added to a CDlgAirfield only, and the sheet must be
// known before Sheet() is used.
CDlgAirfield* CDlgAirfieldPageSelect::Sheet() const { return static_cast<CDlgAirfield*>(GetSheet()); }

// Three letters are taken as an IATA code and translated through the reference list; four are the
// ICAO code itself. Other lengths, an unknown IATA code or a missing list give an empty string,
// which callers read as "no ICAO code known".
CString CDlgAirfieldPageSelect::GetIcaoCode() const
{
    if (code.length() == 3)
        return Reference() ? Reference()->GetIcaoFromIata(code) : CString();
    return code.length() == 4 ? code : CString();
}

bool CDlgAirfieldPageSelect::HasWebSources() const { return HasSources(GetIcaoCode()); }

// Picks the hint for the code as typed so far, and the first case that fits wins. Codes already in
// the document come before the reference data, so a duplicate is reported even if the list knows
// the airfield. Validate also uses the text as an error message.
CString CDlgAirfieldPageSelect::InfoText() const
{
    CAirfieldData* airfields = Sheet()->GetDocument()->GetAirfieldData();
    const CString icao = GetIcaoCode();
    // Gives the name and, if the entry has a valid position, a second line with the coordinates.
    // An empty result means not found and lets the caller go on to the next hint.
    const auto reference = [this](const CString& key) -> CString {
        const CAirfields::CAirfield* r = Reference() ? Reference()->FindByIcao(key) : nullptr;
        if (!r)
            return CString();
        CString text = r->GetName();
        if (r->IsValid())
        {
            const CString pattern = Sheet()->GetDocument()->GetSettings()->GetCoordinateFormatPattern(false);
            text << "\n"
                 << FormatCoordinate(2, r->GetLatitude(), pattern) << ", "
                 << FormatCoordinate(3, r->GetLongitude(), pattern);
        }
        return text;
    };
    if (code.empty())
        return CTranslator::GetText(IDS_EDIT_PLEASE_PRESS_NEXT_IF_AIRFIELD);
    if (code.length() == 3)
    {
        if (airfields->IsIataCodeUsed(code, nullptr))
            return CTranslator::GetText(IDS_EDIT_AIRFIELD_ALREADY_EXISTS_WITH_THIS);
        if (icao.empty())
            return CTranslator::GetText(IDS_EDIT_PLEASE_COMPLETE_ICAO_CODE);
        if (airfields->IsIcaoCodeUsed(icao, nullptr))
            return CTranslator::GetText(IDS_EDIT_AIRFIELD_ALREADY_EXISTS_WITH_ICAO) + " " + icao + " " +
                   CTranslator::GetText(IDS_EDIT_CORRESPONDING_TO_ENTERED_IATA_CODE);
        const CString text = reference(icao);
        if (!text.empty())
            return text;
        return CTranslator::GetText(IDS_EDIT_DOWNLOAD_AIRFIELD_DATA_OF) + " " + icao + " " +
               CTranslator::GetText(IDS_EDIT_FROM_INTERNET_OR_COMPLETE_ICAO);
    }
    if (code.length() != 4)
        return CTranslator::GetText(IDS_EDIT_PLEASE_COMPLETE_ICAO_OR_IATA);
    if (airfields->IsIcaoCodeUsed(code, nullptr))
        return CTranslator::GetText(IDS_EDIT_AIRFIELD_ALREADY_EXISTS_WITH_THIS_2);
    const CString text = reference(code);
    if (!text.empty())
        return text;
    if (internet)
        return CTranslator::GetText(IDS_EDIT_AIRFIELD_WILL_BE_SEARCHED_IN);
    return CTranslator::GetText(IDS_EDIT_AIRFIELD_WILL_CREATED_MANUALLY);
}

bool CDlgAirfieldPageSelect::OnInitDialog()
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, 1639, CTranslator::GetText(6341)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_code = new wxTextCtrl(this, IDC_SELECT_CODE, code);
    m_code->SetMaxLength(4);
    KxUpperCaseInput(m_code);
    row->Add(m_code);
    outer->Add(row, 0, wxALL, 10);
    // The three arrays run in step: index 0 is the Internet box, 1 to 3 are the parts to download.
    // DoDataExchange lists its members in the same order, so a change here has to be made there
    // too.
    const int ids[4] = {IDC_SELECT_INTERNET, 1635, 1636, 1638};
    const int texts[4] = {5077, 5079, 5080, 5081};
    const bool values[4] = {internet, runways, frequencies, fuel};
    for (int i = 0; i < 4; ++i)
    {
        m_boxes[i] = new wxCheckBox(this, ids[i], CTranslator::GetText(texts[i]));
        m_boxes[i]->SetValue(values[i]);
        if (i == 1)
            outer->Add(new wxStaticText(this, 1640, CTranslator::GetText(5078)), 0, wxLEFT | wxTOP, 10);
        outer->Add(m_boxes[i], 0, wxLEFT | wxTOP, i == 0 ? 10 : 20);
        // The members have to be read first, because UpdateControls decides by the internet member
        // and not by the box.
        m_boxes[i]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            DoDataExchange(true);
            UpdateControls();
        });
    }
    auto* info = new wxStaticBoxSizer(wxVERTICAL, this, "Info");
    m_info = KxInfoLabel(info->GetStaticBox(), IDC_SELECT_INFO, 45, 2);
    info->Add(m_info, 1, wxALL | wxEXPAND, 6);
    outer->Add(info, 0, wxALL | wxEXPAND, 10);
    SetSizer(outer);
    m_code->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        code = Upper(m_code->GetValue());
        UpdateControls();
        // The field's own upper-casing of pasted text comes next.
        event.Skip();
    });
    // Called only after all controls exist, since UpdateControls looks some of them up by id and
    // uses the result without a test.
    UpdateControls();
    return true;
}

void CDlgAirfieldPageSelect::UpdateControls()
{
    // m_info is the last control made in OnInitDialog, so once it is set the boxes and labels used
    // below exist as well.
    if (!m_info)
        return;
    KxSetInfoText(m_info, InfoText());
    // The Internet box needs a known ICAO code, and the parts need that box ticked as well. A
    // typed IATA code counts once the reference list can translate it. Boxes that are disabled
    // keep their ticks.
    const bool icao = GetIcaoCode().length() == 4;
    m_boxes[0]->Enable(icao);
    for (int id : {1640, 1635, 1636, 1638})
        FindWindow(id)->Enable(icao && internet);
}

bool CDlgAirfieldPageSelect::OnSetActive()
{
    UpdateControls();
    // CallAfter puts this off until the current event has been handled, so the focus is set after
    // the page change and not in the middle of it.
    if (m_code)
        CallAfter([this] {
            m_code->SetFocus();
            m_code->SelectAll();
        });
    return CKxPropertyPage::OnSetActive();
}

bool CDlgAirfieldPageSelect::DoDataExchange(bool save)
{
    // Without controls the members stay as the sheet's constructor set them, and OnInitDialog
    // takes its first values from there.
    if (!m_code)
        return true;
    if (save)
    {
        code = Upper(m_code->GetValue());
        bool* values[4] = {&internet, &runways, &frequencies, &fuel};
        for (int i = 0; i < 4; ++i)
            *values[i] = m_boxes[i]->GetValue();
    }
    else
        m_code->ChangeValue(code);
    // Writing back touches only the code, since the boxes are changed by the user alone.
    // ChangeValue sends no text event, so the hint is not renewed here; OnSetActive does that.
    return true;
}

bool CDlgAirfieldPageSelect::Validate()
{
    CAirfieldData* airfields = Sheet()->GetDocument()->GetAirfieldData();
    const auto fail = [this](const CString& text) {
        KxMessageBox(text, MB_OK);
        if (m_code)
            m_code->SetFocus();
        return false;
    };
    if (!CheckText(IDC_SELECT_CODE, code, 4, true, CString(), 6341))
        return false;
    // Only 1 or 2 letters are refused here. An empty code gets past this test, which leaves the
    // way open to enter an airfield by hand.
    if (code.length() == 1 || code.length() == 2)
        return fail(CTranslator::GetText(IDS_EDIT_PLEASE_ENTER_4_LETTER_ICAO));
    const CString icao = GetIcaoCode();
    if (code.length() == 3 && airfields->IsIataCodeUsed(code, nullptr))
        return fail(CTranslator::GetText(5620));
    // InfoText gives the matching message here: the IATA code is known to be free and the ICAO
    // code is not empty, so it stops at its test for a used ICAO code.
    if (code.length() == 3 && !icao.empty() && airfields->IsIcaoCodeUsed(icao, nullptr))
        return fail(InfoText());
    if (code.length() == 4 && airfields->IsIcaoCodeUsed(code, nullptr))
        return fail(CTranslator::GetText(5553));
    // These messages only inform and the page still counts as valid. OnPageChanging tests
    // HasWebSources again and then leaves out the look-up.
    if (internet && !icao.empty())
    {
        if (!Countrys() || !Countrys()->FindByIcao(icao, nullptr))
        {
            CString text = CTranslator::GetText(5621);
            text.Replace("%1", icao);
            KxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        }
        if (!HasWebSources())
        {
            CString text = CTranslator::GetText(5622);
            text.Replace("%1", icao);
            KxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        }
    }
    return true;
}

// Page General.

CDlgAirfieldPageGeneral::CDlgAirfieldPageGeneral() : CKxPropertyPage(284, false) {}

CDlgAirfield* CDlgAirfieldPageGeneral::Sheet() const { return static_cast<CDlgAirfield*>(GetSheet()); }

bool CDlgAirfieldPageGeneral::OnInitDialog()
{
    // The grid has three columns and fills them in order, so each row must add exactly three
    // cells. The zero spacers stand for the empty ones; leaving one out would shift all that
    // follows.
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->AddGrowableCol(1);
    const auto label = [&](int id, int text) {
        grid->Add(new wxStaticText(this, id, CTranslator::GetText(text)), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(1235, 6101);
    m_name = new wxTextCtrl(this, IDC_NAME, name);
    grid->Add(m_name, 1, wxEXPAND);
    grid->AddSpacer(0);
    label(1232, 6100);
    m_icao = new wxTextCtrl(this, IDC_ICAO, icao);
    KxUpperCaseInput(m_icao);
    grid->Add(m_icao);
    grid->AddSpacer(0);
    label(1240, 6340);
    m_iata = new wxTextCtrl(this, IDC_IATA, iata);
    KxUpperCaseInput(m_iata);
    grid->Add(m_iata);
    grid->AddSpacer(0);
    label(1482, 6193);
    m_country = new wxChoice(this, IDC_COUNTRY);
    // The entries are added in list order, so a selection index is also the index into the country
    // list. The country member is used both ways, with -1 for no choice; sorting the choice would
    // break this.
    if (const CCountrys* countrys = Countrys())
        for (int i = 0; i < countrys->GetSize(); ++i)
            m_country->Append(countrys->GetAt(i).GetDisplayText());
    m_country->SetSelection(country);
    grid->Add(m_country, 1, wxEXPAND);
    grid->AddSpacer(0);
    m_coordinates = new wxCheckBox(this, IDC_COORDINATES, CTranslator::GetText(6159));
    m_coordinates->SetValue(hasCoordinates);
    grid->Add(m_coordinates);
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    const CString pattern = Sheet()->GetDocument()->GetSettings()->GetCoordinateFormatPattern(true);
    // Builds a row of a hemisphere choice and a number. The sign lives in the choice alone, with 0
    // for N or E and 1 for S or W; the choice pointer is passed by reference so that m_lat and
    // m_lon get set.
    const auto coordinateRow = [&](int labelId, int text, wxChoice*& hemisphere, int listId, const char* a,
                                   const char* b, int value, CKxLatLonCtrl& input, int inputId) {
        label(labelId, text);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        hemisphere = QvMakeChoice(this, listId, {a, b}, value);
        row->Add(hemisphere, 0, wxRIGHT, 6);
        input.SetFormat(pattern);
        input.SetHideZero(true);
        row->Add(input.Create(this, inputId), 1);
        grid->Add(row, 1, wxEXPAND);
        grid->AddSpacer(0);
    };
    coordinateRow(1236, 6103, m_lat, IDC_LAT_HEMISPHERE, "N", "S", latHemisphere, latitude, IDC_LATITUDE);
    coordinateRow(1237, 6104, m_lon, IDC_LON_HEMISPHERE, "E", "W", lonHemisphere, longitude, IDC_LONGITUDE);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    latitude.UpdateText();
    longitude.UpdateText();
    // Bound after the field has its first text, so opening an existing airfield does not replace
    // its name and position by those of the reference list.
    m_icao->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        OnIcaoCodeChanged();
        event.Skip();
    });
    m_country->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { country = m_country->GetSelection(); });
    m_coordinates->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCoordinatesClicked(); });
    EnableCoordinateControls();
    return true;
}

void CDlgAirfieldPageGeneral::EnableCoordinateControls()
{
    for (int id : {1236, IDC_LAT_HEMISPHERE, IDC_LATITUDE, 1237, IDC_LON_HEMISPHERE, IDC_LONGITUDE})
        if (wxWindow* w = FindWindow(id))
            w->Enable(hasCoordinates);
}

void CDlgAirfieldPageGeneral::EnableActualize()
{
    // The sheet makes this button only when editing, so for a new airfield there is nothing to
    // enable. The test uses the icao member, which must be up to date before the call.
    if (CIconButton* button = Sheet()->GetActualizeButton())
        button->Enable(icao.length() == 4 && HasSources(icao));
}

// Splits signed degrees into hemisphere and number: -33.5 and 151.25 give latHemisphere 1 and
// lonHemisphere 0. OnFinish puts the sign back. The hemisphere choices and the check box are not
// touched here, so the caller has to update them, for example through ShowMembers.
void CDlgAirfieldPageGeneral::SetPosition(double lat, double lon)
{
    hasCoordinates = true;
    latHemisphere = lat < 0 ? 1 : 0;
    lonHemisphere = lon < 0 ? 1 : 0;
    latitude.SetValue(lat);
    longitude.SetValue(lon);
}

void CDlgAirfieldPageGeneral::ShowMembers(bool codes)
{
    // Before the page has controls there is nothing to write; OnInitDialog will take the members
    // as they are then.
    if (!m_name)
        return;
    // While this is set, OnIcaoCodeChanged returns at once. A text event raised during filling
    // could otherwise put the reference name, position or country over the members being shown.
    m_filling = true;
    if (codes)
    {
        m_icao->ChangeValue(icao);
        m_iata->ChangeValue(iata);
    }
    m_name->ChangeValue(name);
    m_country->SetSelection(country);
    m_coordinates->SetValue(hasCoordinates);
    m_lat->SetSelection(latHemisphere);
    m_lon->SetSelection(lonHemisphere);
    latitude.UpdateText();
    longitude.UpdateText();
    m_filling = false;
    EnableCoordinateControls();
    EnableActualize();
}

void CDlgAirfieldPageGeneral::OnIcaoCodeChanged()
{
    if (m_filling)
        return;
    icao = Upper(m_icao->GetValue());
    const CCountrys* countrys = Countrys();
    if (icao.length() >= 2 && countrys)
    {
        // Guards the index first, as country may be -1. A country that fits the code is kept even
        // if another would fit too, so the user's own choice is not undone by further typing.
        const CCountry* current = country >= 0 && country < countrys->GetSize() ? &countrys->GetAt(country) : nullptr;
        if (!current || !current->MatchesIcao(icao))
            if (const CCountry* match = countrys->FindByIcao(icao, nullptr))
                m_country->SetSelection(countrys->IndexOf(match));
        // Read back from the control in either case, so member and selection agree even if no
        // country matched.
        country = m_country->GetSelection();
    }
    const CAirfields::CAirfield* r = icao.length() == 4 && Reference() ? Reference()->FindByIcao(icao) : nullptr;
    if (r)
    {
        // Only the control gets the name; the name member follows at the next
        // DoDataExchange(true).
        m_name->ChangeValue(r->GetName());
        if (r->IsValid())
        {
            SetPosition(r->GetLatitude(), r->GetLongitude());
            m_coordinates->SetValue(true);
            m_lat->SetSelection(latHemisphere);
            m_lon->SetSelection(lonHemisphere);
            EnableCoordinateControls();
        }
    }
    EnableActualize();
}

void CDlgAirfieldPageGeneral::OnCoordinatesClicked()
{
    // The member must follow the box first, because EnableCoordinateControls works from it.
    hasCoordinates = m_coordinates->GetValue();
    if (hasCoordinates)
    {
        const CString code = Upper(m_icao->GetValue());
        const CAirfields::CAirfield* r = code.length() == 4 && Reference() ? Reference()->FindByIcao(code) : nullptr;
        // Ticking the box offers the reference position when the code is known. Unticking sets
        // both numbers to 0, so an old position does not come back when the box is ticked again.
        if (r && r->IsValid())
        {
            SetPosition(r->GetLatitude(), r->GetLongitude());
            m_lat->SetSelection(latHemisphere);
            m_lon->SetSelection(lonHemisphere);
        }
    }
    else
    {
        latitude.SetValue(0);
        longitude.SetValue(0);
    }
    EnableCoordinateControls();
}

// A number below 1e-8 counts as 0, the value of a field not filled in. OnActualize uses the answer
// to tell whether there is a position that could be lost.
bool CDlgAirfieldPageGeneral::HasValidPosition() const
{
    return hasCoordinates && latitude.IsValid() && longitude.IsValid() && latitude.GetAbsValue() >= 1e-8 &&
           longitude.GetAbsValue() >= 1e-8;
}

bool CDlgAirfieldPageGeneral::DoDataExchange(bool save)
{
    if (!m_name)
        return true;
    if (save)
    {
        // Latitude and longitude are missing here because the two coordinate inputs keep their own
        // values; Validate has them read their text.
        name = KxXmlCarriable(m_name->GetValue());
        icao = Upper(KxXmlCarriable(m_icao->GetValue()));
        iata = Upper(KxXmlCarriable(m_iata->GetValue()));
        country = m_country->GetSelection();
        hasCoordinates = m_coordinates->GetValue();
        latHemisphere = m_lat->GetSelection();
        lonHemisphere = m_lon->GetSelection();
    }
    else
        ShowMembers(true);
    return true;
}

bool CDlgAirfieldPageGeneral::Validate()
{
    CAirfieldData* airfields = Sheet()->GetDocument()->GetAirfieldData();
    // Handed to the duplicate checks so that an airfield being edited does not clash with its own
    // name and codes.
    const CAirfield* record = Sheet()->GetRecord();
    const auto fail = [this](int id, const CString& text) {
        KxMessageBox(text, MB_OK);
        if (wxWindow* w = FindWindow(id))
            w->SetFocus();
        return false;
    };
    if (!CheckText(IDC_NAME, name, 50, false, QvChosenText(IDS_EDIT_A_NAME), 6101) ||
        !CheckText(IDC_ICAO, icao, 4, true, CString(), 6100) || !CheckText(IDC_IATA, iata, 3, true, CString(), 6340))
        return false;
    if (country < 0)
        return fail(IDC_COUNTRY, CTranslator::GetText(5593));
    if (airfields->IsNameUsed(name, record))
        return fail(IDC_NAME, CTranslator::GetText(5554));
    // Empty codes skip the duplicate check, so several airfields may be without an ICAO or IATA
    // code.
    if (!icao.empty() && airfields->IsIcaoCodeUsed(icao, record))
        return fail(IDC_ICAO, CTranslator::GetText(5553));
    if (!iata.empty() && airfields->IsIataCodeUsed(iata, record))
        return fail(IDC_IATA, CTranslator::GetText(5620));
    // A coordinate that is no number or lies beyond the pole (or the date
    // line) is refused; it would be stored as 0.
    if (hasCoordinates && !latitude.ReadText())
        return fail(IDC_LATITUDE, CTranslator::GetText(IDS_EDIT_LATITUDE_IS_NOT_VALID_PLEASE));
    if (hasCoordinates && !longitude.ReadText())
        return fail(IDC_LONGITUDE, CTranslator::GetText(IDS_EDIT_LONGITUDE_IS_NOT_VALID_PLEASE));
    const auto valid = [](const CKxLatLonCtrl& input) { return input.IsValid() && input.GetAbsValue() >= 1e-8; };
    // Refused only if both numbers are 0 or invalid. A place on the equator, such as 0 and 32.5,
    // passes.
    if (hasCoordinates && !valid(latitude) && !valid(longitude))
        return fail(IDC_LATITUDE, CTranslator::GetText(5555));
    return true;
}

// Page Note.

CDlgAirfieldPageNote::CDlgAirfieldPageNote() : CKxPropertyPage(286, false) {}

bool CDlgAirfieldPageNote::OnInitDialog()
{
    m_note = new wxTextCtrl(this, IDC_NOTE, note, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxHSCROLL);
    m_note->SetMinSize(KxTextAreaSize(m_note, 40, 8));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_note, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    return true;
}

bool CDlgAirfieldPageNote::DoDataExchange(bool save)
{
    if (m_note && save)
        note = KxXmlCarriable(m_note->GetValue());
    else if (m_note)
        m_note->ChangeValue(note);
    return true;
}

bool CDlgAirfieldPageNote::HasText()
{
    // Takes over what is typed in the control first, so the answer fits the screen. This also
    // updates note, which OnActualize relies on when it writes the note back.
    DoDataExchange(true);
    return !note.empty();
}

// The sheet.

CDlgAirfield::CDlgAirfield(wxWindow* parent, int mode, CQuillavenDoc* document, CAirfield** airfield,
                           const CString& preset, const CGpsAirfield* imported)
    : CQvRecordSheet(CTranslator::GetPlainText(mode == 1 ? 5041 : 5040), parent, mode == 0, IDI_AIRFIELD),
      m_mode(mode),
      m_document(document),
      m_airfield(airfield),
      m_preset(preset),
      m_imported(imported && mode == 0 ? std::make_unique<CGpsAirfield>(*imported) : nullptr),
      m_general(new CDlgAirfieldPageGeneral()),
      m_note(new CDlgAirfieldPageNote())
{
    CDlgAirfieldPageGeneral& g = *m_general;
    // Mode 0 creates an airfield and has the extra page Select in front, so General has index 1
    // there and index 0 when editing. Code that names a page by number has to allow for this.
    if (mode == 0)
    {
        m_select = new CDlgAirfieldPageSelect();
        m_select->internet = GetBool("Select", true);
        m_select->runways = GetBool("SetRunway", true);
        m_select->frequencies = GetBool("SetFrequency", true);
        m_select->fuel = GetBool("SetFuel", true);
        // A preset of 3 or 4 characters is taken as a code, so "eddf" gives "EDDF". A longer one,
        // such as "Frankfurt", is not; the imported airfield's name is used then, if there is one.
        const CString trimmed = Upper(preset);
        if (trimmed.length() == 3 || trimmed.length() == 4)
            m_select->code = trimmed;
        else if (m_imported)
            m_select->code = m_imported->GetName();
        AddPage(m_select, CTranslator::GetText(6341), CTranslator::GetText(5074));
    }
    else if (const CAirfield* a = *airfield)
    {
        m_activeValue = a->GetIsActive();
        g.name = a->GetName();
        g.icao = a->GetIcaoCode();
        g.iata = a->GetIataCode();
        // Without a country list, -1 leaves the choice empty, and Validate then asks for a
        // country.
        g.country = Countrys() ? Countrys()->FindIndexByCode(a->GetCountry()) : -1;
        g.hasCoordinates = a->HasPosition();
        if (g.hasCoordinates)
            g.SetPosition(a->GetLatitude(), a->GetLongitude());
        m_note->note = a->GetComment();
    }
    AddPage(m_general, CTranslator::GetText(6164), CTranslator::GetText(5072));
    AddPage(m_note, CTranslator::GetText(6102), CTranslator::GetText(5073));
    SetFirstFinishPage(1);
}

void CDlgAirfield::AddButtons()
{
    if (m_mode == 0)
    {
        // The "Active" box shows from page General on.
        GetActiveBox()->Show(GetActiveIndex() > 0);
        return;
    }
    wxButton* ok = GetButton(KX_ID_OK);
    m_actualize = new CIconButton(this, IDC_ACTUALIZE, CTranslator::GetText(6027));
    m_actualize->SetIcon(IDI_AIRFIELD);
    m_actualize->SetIconSize(12, 12);
    // Its caption and icon in full, and not smaller than OK beside it.
    const wxSize best = m_actualize->GetBestSize();
    m_actualize->SetMinSize(
        wxSize(std::max(best.x, ok ? ok->GetSize().x : 0), std::max(best.y, ok ? ok->GetSize().y : 0)));
    if (wxSizer* row = ButtonRow(); row && ok)
    {
        // Looks for OK in the row and inserts the button before it with the same kind of border.
        // The insert moves OK one place on, so the loop has to stop here or it would meet OK
        // again.
        for (size_t i = 0; i < row->GetItemCount(); ++i)
            if (row->GetItem(i)->GetWindow() == ok)
            {
                row->Insert(i, m_actualize, 0, wxTOP | wxBOTTOM | wxLEFT, 7);
                break;
            }
    }
    m_actualize->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnActualize(); });
    // The page asks the sheet for the button, so its first state can be set only now that
    // m_actualize exists.
    m_general->EnableActualize();
}

int CDlgAirfield::LookUp(CAirfieldWebInfo& info)
{
    // The job lives on this stack frame and is used by the task only while Run is working. Both
    // callers pass a newly built info, so no State of an earlier search is carried over.
    QvLookUpJob job{&info, &m_document->GetInternetConnection()};
    CKxProgressDlg::Run(wxTheApp->GetTopWindow(), &LookUpAirfieldTask, &job,
                        CTranslator::GetText(IDS_EDIT_SEARCHING_AIRFIELD_INFO), true);
    return info.State;
}

// Sets the members of General and Note anew whenever the user moves on from Select; entries made
// there before are replaced. Only members change, and OnPageChanging shows them later.
void CDlgAirfield::FillFromSelect()
{
    CDlgAirfieldPageSelect& s = *m_select;
    CDlgAirfieldPageGeneral& g = *m_general;
    const CCountrys* countrys = Countrys();
    g.name = m_preset;
    g.name.Trim(true).Trim(false);
    g.icao = s.GetIcaoCode();
    g.iata = Reference() && !g.icao.empty() ? Reference()->GetIataFromIcao(g.icao) : CString();
    // Starts with the country of the last airfield created, but only as long as it fits the code.
    const CString remembered = UiConfigGetString(kSection, "Country", CString());
    g.country = !remembered.empty() && countrys ? countrys->FindIndexByCode(remembered) : -1;
    // Testing for a negative index first keeps GetAt from being called without a chosen country.
    if (!g.icao.empty() && countrys && (g.country < 0 || !countrys->GetAt(g.country).MatchesIcao(g.icao)))
        g.country = countrys->IndexOf(countrys->FindByIcao(g.icao, nullptr));
    g.hasCoordinates = GetBool("HasCoordinates", true);
    g.latHemisphere = UiConfigGetInt(kSection, "LatOrientation", 0);
    g.lonHemisphere = UiConfigGetInt(kSection, "LonOrientation", 0);
    g.latitude.SetValue(0);
    g.longitude.SetValue(0);
    m_note->note.clear();
    const CAirfields::CAirfield* reference =
        g.icao.length() == 4 && Reference() ? Reference()->FindByIcao(g.icao) : nullptr;
    // The reference list wins over the imported position, and its name also replaces the preset.
    if (reference)
    {
        g.name = reference->GetName();
        g.SetPosition(reference->GetLatitude(), reference->GetLongitude());
    }
    else if (m_imported && m_imported->IsValid())
    {
        // The imported flight's position; its text does not become the name.
        g.SetPosition(m_imported->GetLatitude(), m_imported->GetLongitude());
    }
}

bool CDlgAirfield::OnPageChanging(int from, int to)
{
    if (m_mode != 0)
        return true;
    // Going back takes a code changed on General along to Select. A full ICAO code is preferred,
    // then an IATA code; if neither is complete, Select keeps its old code.
    if (to == 0 && from > 0)
    {
        m_general->DoDataExchange(true);
        if (m_general->icao.length() == 4)
            m_select->code = m_general->icao;
        else if (m_general->iata.length() == 3)
            m_select->code = m_general->iata;
        m_select->DoDataExchange(false);
    }
    else if (from == 0 && to > 0)
    {
        CDlgAirfieldPageSelect& s = *m_select;
        // Returning false keeps the user on Select.
        if (!s.DoDataExchange(true) || !s.Validate())
            return false;
        // Validate has refused 1 and 2 letters, so this leaves out only the empty code, for which
        // the download options had no meaning and are not remembered.
        if (s.code.length() == 3 || s.code.length() == 4)
        {
            SetBool("Select", s.internet);
            SetBool("SetRunway", s.runways);
            SetBool("SetFrequency", s.frequencies);
            SetBool("SetFuel", s.fuel);
        }
        if (GetActiveBox())
            GetActiveBox()->SetValue(true);
        FillFromSelect();
        CDlgAirfieldPageGeneral& g = *m_general;
        const bool reference = Reference() && g.icao.length() == 4 && Reference()->FindByIcao(g.icao);
        const bool parts = s.runways || s.frequencies || s.fuel;
        // Goes online only if there is something to gain. A code in the reference list with all
        // three parts unticked needs no look-up, as name and position are already filled in.
        if (s.internet && g.icao.length() == 4 && (!reference || parts) && s.HasWebSources())
        {
            CAirfieldWebInfo info(Countrys(), g.icao);
            const int state = LookUp(info);
            // After a cancel the user stays on Select. The members are already filled by then, but
            // the next attempt fills them afresh.
            if (state == 1)
                return false;
            // A failed look-up does not stop the user: the message appears and General opens for
            // entry by hand, or with the reference data if there is any.
            if (state == 2 && !info.ErrorText.empty())
            {
                CString text = info.ErrorText;
                if (!reference)
                    text << "\n\n" << CTranslator::GetText(IDS_EDIT_PLEASE_ENTER_AIRFIELD_MANUALLY);
                KxMessageBox(text, MB_OK | MB_ICONINFORMATION);
            }
            if (state == 0)
            {
                const CString preset = Upper(m_preset);
                // A preset that is merely the code is no real name and gives way to the one found:
                // with preset "EDDF" and ICAO code EDDF the downloaded name is used, while a typed
                // name stays. 50 is also the longest name Validate accepts.
                if (!reference && (g.name.empty() || preset == g.icao || (!g.iata.empty() && preset == g.iata)))
                    g.name = info.GetFormattedName(50);
                if (info.Country && Countrys())
                    g.country = Countrys()->IndexOf(info.Country);
                if (!reference)
                    g.SetPosition(info.Latitude, info.Longitude);
                m_note->note = info.BuildNote(s.runways, s.frequencies, s.fuel);
            }
        }
        // Shows the result once all sources have been applied. A page without controls skips this
        // and reads the same members when it is created.
        g.ShowMembers(true);
        m_note->DoDataExchange(false);
    }
    if (GetActiveBox())
        GetActiveBox()->Show(to >= 1);
    return true;
}

void CDlgAirfield::OnActualize()
{
    CDlgAirfieldPageGeneral& g = *m_general;
    // Reads the controls first, because ShowMembers at the end writes the members back and would
    // otherwise undo what was typed since.
    g.DoDataExchange(true);
    if (g.icao.length() != 4)
        return;
    CKxConfig* config = UiGetConfig();
    if (!config)
    {
        KxBeep(KX_BEEP_ERROR);
        return;
    }
    // Both are noted before the options dialog opens, which needs to know whether there is
    // anything to overwrite.
    const bool hadPosition = g.HasValidPosition();
    const bool hadNote = m_note->HasText();
    CDlgAirfieldWebUpdate options(this, *config, hadPosition, hadNote);
    if (options.ShowModal() != wxID_OK)
        return;
    // An empty position or note is filled without asking; one that exists is replaced only if its
    // box is ticked.
    const bool replaceCoordinates = !hadPosition || options.Coordinate()->GetValue();
    const bool replaceNote = !hadNote || options.Note()->GetValue();
    const bool runways = options.Part(0)->GetValue();
    const bool frequencies = options.Part(1)->GetValue();
    const bool fuel = options.Part(2)->GetValue();
    const CAirfields::CAirfield* reference = Reference() ? Reference()->FindByIcao(g.icao) : nullptr;
    if (reference)
    {
        // A name that merely repeats the code, in upper or lower case, is replaced; any other name
        // is kept.
        if (g.name.CmpNoCase(g.icao) == 0)
            g.name = reference->GetName();
        if (replaceCoordinates)
            g.SetPosition(reference->GetLatitude(), reference->GetLongitude());
    }
    // The look-up is left out if the reference list knows the airfield and no part was asked for.
    // After a cancel no message appears, and what the reference list supplied stays in the
    // members.
    if (!reference || runways || frequencies || fuel)
    {
        CAirfieldWebInfo info(Countrys(), g.icao);
        const int state = LookUp(info);
        if (state == 0)
        {
            if (!reference && g.name.CmpNoCase(g.icao) == 0)
                g.name = info.GetFormattedName(50);
            if (info.Country && Countrys())
                g.country = Countrys()->IndexOf(info.Country);
            if (!reference && replaceCoordinates)
                g.SetPosition(info.Latitude, info.Longitude);
            if (replaceNote)
                m_note->note = info.BuildNote(runways, frequencies, fuel);
        }
        else if (state == 2)
        {
            CString text = info.ErrorText;
            if (text.empty())
            {
                text = CTranslator::GetText(IDS_EDIT_AIRFIELD_WITH_ICAO_CODE_COULD);
                text.Replace("%1", g.icao);
            }
            KxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        }
    }
    // The codes are left alone, as an update does not change them.
    g.ShowMembers(false);
    m_note->DoDataExchange(false);
}

void CDlgAirfield::OnFinish()
{
    const CDlgAirfieldPageGeneral& g = *m_general;
    // Joins hemisphere and number again: choice 1 with 33.5 gives -33.5. Without coordinates both
    // values are stored as 0, whatever the fields hold.
    const double latitude = g.hasCoordinates ? (g.latHemisphere == 1 ? -1 : 1) * g.latitude.GetAbsValue() : 0;
    const double longitude = g.hasCoordinates ? (g.lonHemisphere == 1 ? -1 : 1) * g.longitude.GetAbsValue() : 0;
    const CCountrys* countrys = Countrys();
    const CString countryCode = countrys && g.country >= 0 && g.country < countrys->GetSize()
                                    ? countrys->GetAt(g.country).GetCode()
                                    : CString();
    // AddOrUpdate gets the address of this local copy, so the caller's pointer is changed only
    // after the airfield has been stored.
    CDbEntryBase* stored = GetRecord();
    bool written = false;
    if (!m_document->GetAirfieldData()->AddOrUpdate(&stored, &written, g.name, IsActiveChecked(), g.icao, g.iata,
                                                    countryCode, latitude, longitude, m_note->note))
    {
        // The dialog stays open with everything entered. General is page 1 when creating and page
        // 0 when editing, and must be showing before the focus goes to its ICAO field.
        SetActivePage(m_mode == 0 ? 1 : 0);
        KxMessageBox(CTranslator::GetText(m_mode == 1 ? 5548 : 5547), MB_OK);
        if (wxWindow* w = m_general->FindWindow(IDC_ICAO))
            w->SetFocus();
        return;
    }
    *m_airfield = static_cast<CAirfield*>(stored);
    // Only a new airfield sets the defaults that FillFromSelect offers for the next one; editing
    // an old one leaves them as they are.
    if (m_mode == 0)
    {
        SetBool("HasCoordinates", g.hasCoordinates);
        UiConfigSetString(kSection, "Country", countryCode);
        UiConfigSetInt(kSection, "LatOrientation", g.latHemisphere);
        UiConfigSetInt(kSection, "LonOrientation", g.lonHemisphere);
    }
    EndDialog(IDOK);
}
