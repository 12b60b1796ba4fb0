// The airfield editor: a wizard for a new airfield (code, general data,
// note) filled from the reference data, an imported airfield, the last
// choices and the web; a tabbed sheet with "Update" for a change.
#pragma once

#include "editors/RecordSheet.h"
#include "model/ImportFlight.h"
#include "ui/KxInputs.h"

class CQuillavenDoc;
class CAirfield;
class CAirfieldWebInfo;
class CIconButton;
class CDlgAirfield;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CDlgAirfieldPageSelect : public CKxPropertyPage
{
public:
    CDlgAirfieldPageSelect();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    CDlgAirfield* Sheet() const;

    CString code;
    bool internet = false, runways = false, frequencies = false, fuel = false;

    CString GetIcaoCode() const;
    bool HasWebSources() const;
    CString InfoText() const;

private:
    void UpdateControls();
    wxTextCtrl* m_code = nullptr;
    wxCheckBox* m_boxes[4] = {};
    wxStaticText* m_info = nullptr;
};

class CDlgAirfieldPageGeneral : public CKxPropertyPage
{
public:
    CDlgAirfieldPageGeneral();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    CDlgAirfield* Sheet() const;

    CString name, icao, iata;
    int country = -1;
    bool hasCoordinates = false;
    int latHemisphere = 0, lonHemisphere = 0;
    CKxLatLonCtrl latitude{false}, longitude{true};

    bool HasValidPosition() const;
    void EnableCoordinateControls();
    void EnableActualize();
    // The controls from the members (the sheet changed them).
    void ShowMembers(bool codes);
    // Position and hemispheres from degrees.
    void SetPosition(double lat, double lon);
    void OnIcaoCodeChanged();
    void OnCoordinatesClicked();

private:
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_icao = nullptr;
    wxTextCtrl* m_iata = nullptr;
    wxChoice* m_country = nullptr;
    wxCheckBox* m_coordinates = nullptr;
    wxChoice* m_lat = nullptr;
    wxChoice* m_lon = nullptr;
    bool m_filling = false;
};

class CDlgAirfieldPageNote : public CKxPropertyPage
{
public:
    CDlgAirfieldPageNote();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool HasText();
    CString note;
    wxTextCtrl* GetCtrl() const { return m_note; }

private:
    wxTextCtrl* m_note = nullptr;
};

class CDlgAirfield : public CQvRecordSheet
{
public:
    // mode 0 new (preset: the text typed for it; imported: the airfield of
    // an imported flight, its code and position), 1 change *airfield.
    CDlgAirfield(wxWindow* parent, int mode, CQuillavenDoc* document, CAirfield** airfield, const CString& preset,
                 const CGpsAirfield* imported = nullptr);

    bool OnPageChanging(int from, int to) override;
    void OnFinish() override;
    void OnActualize();
    CQuillavenDoc* GetDocument() const { return m_document; }
    CAirfield* GetRecord() const { return m_mode == 1 ? *m_airfield : nullptr; }
    bool IsNewMode() const { return m_mode == 0; }
    CDlgAirfieldPageSelect* GetSelectPage() const { return m_select; }
    CDlgAirfieldPageGeneral* GetGeneralPage() const { return m_general; }
    CDlgAirfieldPageNote* GetNotePage() const { return m_note; }
    CIconButton* GetActualizeButton() const { return m_actualize; }

protected:
    void AddButtons() override;

private:
    // Runs the look-up behind the progress window; the record's state after it.
    int LookUp(CAirfieldWebInfo& info);
    void FillFromSelect();

    int m_mode;
    CQuillavenDoc* m_document;
    CAirfield** m_airfield;
    CString m_preset;
    std::unique_ptr<CGpsAirfield> m_imported;
    CDlgAirfieldPageSelect* m_select = nullptr;
    CDlgAirfieldPageGeneral* m_general;
    CDlgAirfieldPageNote* m_note;
    CIconButton* m_actualize = nullptr;
};

// The look-up of one airfield on the progress window's worker: the record
// is the window's data.
bool LookUpAirfieldTask(class IKxProgressDlg* progress);
