// The two option dialogs of the airfield updates from the reference data and
// the web: 290 for one airfield, 291 for all airfields. Their choices live
// in the configuration section "Dialogs\Airfield".
#pragma once

#include <wx/dialog.h>

class CKxConfig;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

class CDlgAirfieldWebUpdate : public wxDialog
{
public:
    // The coordinate option shows when the airfield has coordinates, the
    // note option when it has a note.
    CDlgAirfieldWebUpdate(wxWindow* parent, CKxConfig& config, bool showCoordinate, bool showNote);
    // OK: writes the shown options.
    void Accept();

    wxCheckBox* Coordinate() const { return m_coordinate; }
    wxCheckBox* Note() const { return m_note; }
    wxCheckBox* Part(int index) const { return m_parts[index]; }

private:
    void EnableParts();

    CKxConfig& m_config;
    bool m_showCoordinate, m_showNote;
    wxCheckBox* m_coordinate = nullptr;
    wxCheckBox* m_note = nullptr;
    wxCheckBox* m_parts[3] = {};
};

class CDlgAirfieldsWebUpdate : public wxDialog
{
public:
    CDlgAirfieldsWebUpdate(wxWindow* parent, CKxConfig& config);
    void Accept();

    wxRadioButton* CoordinateRadio(int type) const { return m_coordinate[type]; }
    wxRadioButton* NoteRadio(int type) const { return m_note[type]; }
    wxCheckBox* Part(int index) const { return m_parts[index]; }
    int GetCoordinateType() const { return m_coordinateType; }
    int GetNoteType() const { return m_noteType; }

private:
    void EnableNoteGroup();

    CKxConfig& m_config;
    int m_coordinateType = 0;
    int m_noteType = 0;
    wxRadioButton* m_coordinate[2] = {};
    wxRadioButton* m_note[2] = {};
    wxStaticText* m_noteLabel = nullptr;
    wxCheckBox* m_parts[3] = {};
};
