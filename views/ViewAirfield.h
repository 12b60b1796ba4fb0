// The list of airfields: codes, position, sunrise and sunset on a chosen
// date and the note; the web map of an airfield and the actualization of
// all airfields from the reference data and the web.
#pragma once

#include "platform/OleDateTime.h"
#include "views/TableView.h"

#include <functional>
#include <vector>

class CAirfield;
class CAirfieldData;
class CAirfields;
class CCountrys;
class CKxInternetConnection;
class IKxProgress;

// The web map's address of a position (numbers always with ".").
CString QvMapUrl(double latitude, double longitude);
// Opens an address in the browser (tests replace it).
std::function<bool(const wxString& url)>& QvOpenUrl();

// One airfield of an actualization run: what the worker looked up for it.
struct QvAirfieldLookUp
{
    long id = -1;
    CString icao;
    bool askWeb = false; // the web is asked for this airfield
    bool reference = false; // the reference data know it
    CString referenceName;
    double referenceLatitude = 0, referenceLongitude = 0;
    bool web = false; // a web site found it
    CString webName, webNote, webCountry;
    double webLatitude = 0, webLongitude = 0;
};

// The options and results of an actualization run.
struct QvActualizeJob
{
    bool replaceCoordinates = false;
    bool replaceNotes = false;
    bool runways = false, frequencies = false, fuel = false;
    bool online = false;
    bool cancelled = false;
    int total = 0, changed = 0, found = 0;
    std::vector<QvAirfieldLookUp> airfields;
    // What the worker reads (never the logbook).
    const CAirfields* reference = nullptr;
    const CCountrys* countrys = nullptr;
    CKxInternetConnection* connection = nullptr;
    // The task's progress: every web fetch takes it (null: none).
    IKxProgress* progress = nullptr;
};

// The candidates of a run (main thread): a 4-letter ICAO code, and without
// replace coordinates no position, or while online without replace notes
// an empty note.
void QvSelectActualizeCandidates(CQuillavenDoc* document, QvActualizeJob& job);
// The look-ups of the candidates (worker thread): reference data and web.
// Stops after the current airfield when running answers false.
void QvLookUpCandidates(QvActualizeJob& job, const std::function<bool()>& running,
                        const std::function<void(const CString&, int)>& status);
// Stores what was found (main thread), in one savepoint, and counts.
void QvStoreActualized(CQuillavenDoc* document, QvActualizeJob& job);
// The result message of a run; empty when none is shown.
CString QvActualizeMessage(const QvActualizeJob& job);

class CViewAirfield : public CQvTableView
{
public:
    explicit CViewAirfield(wxWindow* parent);

    wxString GetTitle() const override;
    void OnUpdate() override;
    bool UpdateCommand(int id, CQvCommandState& state) override;
    bool RunCommand(int id) override;

    bool SortOrder(int columnId, bool ascending, CString& orderBy) const override;
    // The order of the rows sorted by a column, by the column's id; false
    // for a column the list does not sort by.
    static bool OrderOf(int columnId, bool ascending, CString& orderBy);
    CDbEntryBase* NewEntry(int row) override;
    CDbEntryBase* EditEntry(int row) override;
    bool CanDeleteEntry(int row) override;
    void DeleteEntry(int row) override;
    CString GetCellText(int row, int column) override;
    // The text of the latitude (kind 2) or longitude (kind 3) column: the
    // coordinate in the settings' format, empty without a position.
    CString CoordinateText(const CAirfield& airfield, int kind) const;
    // The print's ListCoordinate(Id, kind): the list's coordinate text.
    void AddReportFunctions(QvReport::Context& context) override;
    CDbDataFiltered* GetData() const override;
    CDbFilterData* GetFilterData() const override;
    std::string GetViewName() const override { return "Airfield"; }
    CString GetDescription() override { return CString(); }
    bool GetRowColor(int row, wxColour& colour) override;

    const COleDateTime& GetSunDate() const { return m_sunDate; }
    // A new sun date; the list is read again when it shows another day.
    void SetSunDate(const COleDateTime& date);
    void OnChangeDate();
    void OnShowOnMap();
    void OnActualizeAirfields();

protected:
    bool HasEditor() const override;
    std::vector<int> ContextMenuItems() const override;

private:
    CAirfieldData* Airfields() const;
    CAirfield* SelectedAirfield();

    COleDateTime m_sunDate;
};
