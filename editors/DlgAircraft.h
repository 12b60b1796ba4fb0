// The aircraft editor: tail number and type (General), how a flight is
// charged (Cost), the aircraft log with its automatic entries and carried
// values (Log) and a note, with the "Active" box.
#pragma once

#include "editors/RecordSheet.h"
#include "platform/OleDateTime.h"
#include "ui/KxInputs.h"

class CQuillavenDoc;
class CAircraft;
class CKxComboBox;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class CKxDateCtrl;
class wxTextCtrl;
class CDlgAircraft;

class CDlgAircraftPageGeneral : public CKxPropertyPage
{
public:
    CDlgAircraftPageGeneral();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    CDlgAircraft* Sheet() const;

    CString tailNumber;
    CString typeName;
    long typeId = -1;
    bool tailFixed = false;

private:
    wxTextCtrl* m_tail = nullptr;
    CKxComboBox* m_type = nullptr;
};

class CDlgAircraftPageCost : public CKxPropertyPage
{
public:
    CDlgAircraftPageCost();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    CDlgAircraft* Sheet() const;

    int costInputType = 0;
    bool reducedPrice = false;
    CString discountGroup;
    CKxNumCtrl perHour{2}, perFlight{2}, discountPrice{2};
    CKxTimeCtrl discountFrom{99};

    void OnCostInputType();
    void OnReducedPrice();
    // The note under the list when the chosen basis is one this logbook
    // does not record (operating time without counter readings, block
    // time without block times), else empty.
    CString GetBasisNote() const;

private:
    void EnableControls();
    void ShowBasisNote();
    wxStaticText* m_note = nullptr;
    wxChoice* m_type = nullptr;
    wxCheckBox* m_reduced = nullptr;
    CKxComboBox* m_group = nullptr;
};

class CDlgAircraftPageLog : public CKxPropertyPage
{
public:
    CDlgAircraftPageLog();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    CDlgAircraft* Sheet() const;

    bool keepLog = false;
    int flightTimeInputType = -1;
    bool gpsTracking = false;
    CString imei;
    bool autoEntries = false;
    COleDateTime startDate;
    int lastFlightNumber = 0;
    int landings = 0;
    CKxTimeCtrl flightTime{99999};

    void OnKeepLog();
    void OnGpsTracking();
    void OnAutoEntries();

private:
    void EnableControls();
    bool GpsFeature() const;
    wxCheckBox* m_keepLog = nullptr;
    wxChoice* m_inputType = nullptr;
    wxCheckBox* m_gps = nullptr;
    wxTextCtrl* m_imei = nullptr;
    wxCheckBox* m_auto = nullptr;
    CKxDateCtrl* m_date = nullptr;
    wxTextCtrl* m_number = nullptr;
    wxTextCtrl* m_landings = nullptr;
};

class CDlgAircraftPageNote : public CKxPropertyPage
{
public:
    CDlgAircraftPageNote();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    CString note;

private:
    wxTextCtrl* m_note = nullptr;
};

class CDlgAircraft : public CQvRecordSheet
{
public:
    CDlgAircraft(wxWindow* parent, bool edit, CQuillavenDoc* document, CAircraft** aircraft, const CString& tailNumber);
    ~CDlgAircraft() override;

    void OnFinish() override;
    CQuillavenDoc* GetDocument() const { return m_document; }
    // The record being changed, null for a new aircraft.
    CAircraft* GetRecord() const { return m_edit ? *m_aircraft : nullptr; }
    CDlgAircraftPageGeneral* GetGeneralPage() const { return m_general; }
    CDlgAircraftPageCost* GetCostPage() const { return m_cost; }
    CDlgAircraftPageLog* GetLogPage() const { return m_log; }
    CDlgAircraftPageNote* GetNotePage() const { return m_note; }
    // A type the pilot created through this editor (asked for a typed type
    // name); when the editor ends without storing its aircraft, the types
    // that no aircraft uses are deleted again.
    void NoteNewType(long typeId) { m_newTypes.push_back(typeId); }
    void DropUnusedNewTypes();

private:
    bool m_edit;
    CQuillavenDoc* m_document;
    CAircraft** m_aircraft;
    CDlgAircraftPageGeneral* m_general;
    CDlgAircraftPageCost* m_cost;
    CDlgAircraftPageLog* m_log;
    CDlgAircraftPageNote* m_note;
    std::vector<std::unique_ptr<CKxPropertyPage>> m_hiddenPages;
    std::vector<long> m_newTypes;
};
