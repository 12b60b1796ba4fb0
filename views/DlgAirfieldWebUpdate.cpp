/*
 * Lets the user choose which parts of airfield data an update may change, for one airfield or for
 * many. Both dialogs load their controls from the configuration in the constructor and write them
 * back in Accept, which the OK button runs before closing. Cancel writes nothing. The choices for
 * runway, frequency and fuel use the same keys in both dialogs, so a choice stored by one is the
 * starting value of the other.
 */
#include "views/DlgAirfieldWebUpdate.h"

#include "core/config/KxConfig.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "ui/KxResources.h"
#include "views/ViewIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
const char* const kSection = "Dialogs\\Airfield";
// The three arrays run in parallel: index i gives the configuration key, the control id and the
// text of the same part. A further part also needs larger m_parts arrays and loop bounds.
const char* const kPartKeys[] = {"SetRunway", "SetFrequency", "SetFuel"};
const int kPartIds[] = {1645, 1646, 1647};
const int kPartTexts[] = {5079, 5080, 5081};
constexpr int IDI_AIRFIELD = 229;

bool English() { return CTranslator::GetLanguage() == CTranslator::English; }

// The placeholder %1 receives the singular or plural wording. The English text needs its own
// plural for the word itself, and Replace changes each occurrence of it.
wxString Intro(bool many)
{
    wxString text = CTranslator::GetText(5083);
    text.Replace("%1", QvTextGermanUnlessEnglish(many ? IDS_VIEW_THE_AIRFIELDS : IDS_VIEW_THE_AIRFIELD));
    if (many && English())
        text.Replace("note", "notes");
    return text;
}

wxString NoteQuestion(bool many)
{
    wxString text = CTranslator::GetText(5078);
    if (many && English())
        text.Replace("note", "notes");
    return text;
}

void SetDialogIcon(wxDialog* dialog)
{
    wxIcon icon;
    icon.CopyFromBitmap(KxLoadIcon(IDI_AIRFIELD, 16, 16));
    dialog->SetIcon(icon);
}

// The stretch spacer pushes both buttons to the right edge. OK is the default button, so Enter
// triggers it.
wxSizer* Buttons(wxDialog* dialog)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(dialog, wxID_CANCEL, CTranslator::GetText(6000)), 0, wxRIGHT, 6);
    auto* ok = new wxButton(dialog, wxID_OK, "OK");
    ok->SetDefault();
    row->Add(ok);
    return row;
}
} // namespace

CDlgAirfieldWebUpdate::CDlgAirfieldWebUpdate(wxWindow* parent, CKxConfig& config, bool showCoordinate, bool showNote)
    : wxDialog(parent, 290, CTranslator::GetPlainText(5082)),
      m_config(config),
      m_showCoordinate(showCoordinate),
      m_showNote(showNote)
{
    SetDialogIcon(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* intro = new wxStaticText(this, 1652, Intro(false));
    intro->Wrap(FromDIP(340));
    top->Add(intro, 0, wxALL, 10);
    m_coordinate = new wxCheckBox(this, 1656, CTranslator::GetText(5091));
    m_note = new wxCheckBox(this, 1650, CTranslator::GetText(5084));
    m_coordinate->SetValue(m_config.GetBool(kSection, "IsCoordinateUpdate", true));
    m_note->SetValue(m_config.GetBool(kSection, "IsNoteUpdate", true));
    top->Add(m_coordinate, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(m_note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // A hidden option takes no room: the rest moves up.
    m_coordinate->Show(showCoordinate);
    // Done before SetSizerAndFit, which leaves hidden controls out when it computes the size of
    // the dialog.
    m_note->Show(showNote);
    top->Add(new wxStaticText(this, 1651, NoteQuestion(false)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    for (int i = 0; i < 3; ++i)
    {
        m_parts[i] = new wxCheckBox(this, kPartIds[i], CTranslator::GetText(kPartTexts[i]));
        m_parts[i]->SetValue(m_config.GetBool(kSection, kPartKeys[i], true));
        top->Add(m_parts[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    top->Add(Buttons(this), 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
    // SetValue sends no check box event, so the state that fits the loaded values has to be set
    // once by hand.
    EnableParts();
    m_note->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableParts(); });
    // The handler does not skip the event, so the dialog's own handling of OK does not run and
    // EndModal must be called here.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            Accept();
            EndModal(wxID_OK);
        },
        wxID_OK);
}

// The parts belong to the note option and can be changed only while it is checked.
void CDlgAirfieldWebUpdate::EnableParts()
{
    for (wxCheckBox* part : m_parts)
        part->Enable(m_note->GetValue());
}

void CDlgAirfieldWebUpdate::Accept()
{
    // An option that was not shown keeps its stored value, since the user had no chance to decide
    // on it.
    if (m_showCoordinate)
        m_config.SetBool(kSection, "IsCoordinateUpdate", m_coordinate->GetValue());
    // With the note option unchecked, its own value is stored but the parts are not, so the
    // earlier choice of parts is back when the option is checked again.
    if (m_showNote)
    {
        m_config.SetBool(kSection, "IsNoteUpdate", m_note->GetValue());
        if (m_note->GetValue())
            for (int i = 0; i < 3; ++i)
                m_config.SetBool(kSection, kPartKeys[i], m_parts[i]->GetValue());
    }
}

CDlgAirfieldsWebUpdate::CDlgAirfieldsWebUpdate(wxWindow* parent, CKxConfig& config)
    : wxDialog(parent, 291, CTranslator::GetPlainText(5071)),
      m_config(config)
{
    SetDialogIcon(this);
    m_coordinateType = m_config.GetInt(kSection, "CoordinateUpdateType", 0);
    m_noteType = m_config.GetInt(kSection, "NoteUpdateType", 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* intro = new wxStaticText(this, 1652, Intro(true));
    intro->Wrap(FromDIP(340));
    top->Add(intro, 0, wxALL, 10);
    top->Add(new wxStaticText(this, 1649, CTranslator::GetText(5088)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // wxRB_GROUP starts a group, and the radio buttons created next join it. Each pair is
    // therefore created together, although the sizer places the note pair further down, below the
    // check boxes.
    m_coordinate[0] =
        new wxRadioButton(this, 1653, CTranslator::GetText(5089), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_coordinate[1] = new wxRadioButton(this, 1654, CTranslator::GetText(5090));
    m_noteLabel = new wxStaticText(this, 1655, CTranslator::GetText(5085));
    m_note[0] = new wxRadioButton(this, 1643, CTranslator::GetText(5086), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_note[1] = new wxRadioButton(this, 1644, CTranslator::GetText(5087));
    for (wxRadioButton* r : m_coordinate)
        top->Add(r, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(new wxStaticText(this, 1651, NoteQuestion(true)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    for (int i = 0; i < 3; ++i)
    {
        m_parts[i] = new wxCheckBox(this, kPartIds[i], CTranslator::GetText(kPartTexts[i]));
        m_parts[i]->SetValue(m_config.GetBool(kSection, kPartKeys[i], true));
        m_parts[i]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableNoteGroup(); });
        top->Add(m_parts[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    top->Add(m_noteLabel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    for (wxRadioButton* r : m_note)
        top->Add(r, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(Buttons(this), 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
    // A stored type other than 0 or 1 checks neither button and is kept.
    for (int t = 0; t < 2; ++t)
    {
        // The handlers capture t by value, so each button stores its own index, 0 or 1. Accept
        // writes these members and does not ask the buttons.
        m_coordinate[t]->SetValue(m_coordinateType == t);
        m_note[t]->SetValue(m_noteType == t);
        m_coordinate[t]->Bind(wxEVT_RADIOBUTTON, [this, t](wxCommandEvent&) { m_coordinateType = t; });
        m_note[t]->Bind(wxEVT_RADIOBUTTON, [this, t](wxCommandEvent&) { m_noteType = t; });
    }
    EnableNoteGroup();
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            Accept();
            EndModal(wxID_OK);
        },
        wxID_OK);
}

// How notes are updated matters only when at least one part is to be updated, so the label and
// both buttons follow the three check boxes together.
void CDlgAirfieldsWebUpdate::EnableNoteGroup()
{
    const bool any = m_parts[0]->GetValue() || m_parts[1]->GetValue() || m_parts[2]->GetValue();
    m_noteLabel->Enable(any);
    m_note[0]->Enable(any);
    m_note[1]->Enable(any);
}

void CDlgAirfieldsWebUpdate::Accept()
{
    m_config.SetInt(kSection, "CoordinateUpdateType", m_coordinateType);
    // With no part checked, the note type was disabled and its stored value is kept.
    if (m_parts[0]->GetValue() || m_parts[1]->GetValue() || m_parts[2]->GetValue())
        m_config.SetInt(kSection, "NoteUpdateType", m_noteType);
    // Written even when unchecked, so that clearing all three is remembered too.
    for (int i = 0; i < 3; ++i)
        m_config.SetBool(kSection, kPartKeys[i], m_parts[i]->GetValue());
}
