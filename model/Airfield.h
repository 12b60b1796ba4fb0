// The user's own airfields (table Airfield): the record, the collection the
// document holds (finding rows by name or code, creating missing ones from
// the reference airfields), the saved airfield filter (table AirfieldFilter)
// and the list of saved airfield filters.
#pragma once

#include "model/DbBase.h"
#include "model/DbFilter.h"

class CAirfield : public CDbEntryBase
{
public:
    CAirfield() = default;
    CAirfield(const CAirfield&) = default;
    CAirfield& operator=(const CAirfield&) = default;

    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;

    // The comment taken over from comment, which is left empty.
    void TakeComment(CString& comment) { TakeText(Comment, comment); }
    // Takes all values as given (no change of case, no trimming) and marks
    // the row changed.
    void SetValues(const CString& name, bool isActive, const CString& icao, const CString& iata, const CString& country,
                   double latitude, double longitude, const CString& comment);
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }

    const CString& GetName() const { return Name; }
    bool GetIsActive() const { return IsActive; }
    const CString& GetIcaoCode() const { return IcaoCode; }
    const CString& GetIataCode() const { return IataCode; }
    const CString& GetCountry() const { return Country; }
    double GetLatitude() const { return Latitude; }
    // A coordinate as the logbook's column keeps it (six decimals, none
    // near zero), and the position as the row keeps it: false without one.
    static double StoredCoordinate(double value);
    bool GetStoredPosition(double& latitude, double& longitude) const;
    double GetLongitude() const { return Longitude; }
    const CString& GetComment() const { return Comment; }
    bool GetIsChanged() const { return IsChanged; }

    // Either coordinate is at least 1e-8 away from zero.
    bool HasPosition() const;

    // mode 0: ICAO, else IATA, else name; mode 1: IATA, else ICAO, else
    // name; any other mode: the name.
    static CString PickCode(int mode, const CString& name, const CString& icao, const CString& iata);
    // The airfield as the settings show airfields (0 ICAO, 1 IATA, 2 name).
    CString GetCodeOrName(int mode) const;
    // The code shown beside a name: setting 2 prefers ICAO, every other
    // setting IATA; empty for an airfield without codes.
    CString GetDisplayCode(int setting) const;
    // "EDDF (Frankfurt)", or the bare name without codes.
    CString GetCodeAndName() const;

private:
    CString Name;
    bool IsChanged = true;
    bool IsActive = true;
    CString IcaoCode;
    CString IataCode;
    CString Country;
    double Latitude = 0.0;
    double Longitude = 0.0;
    CString Comment;
};

class CAirfieldData : public CDbDataFiltered
{
public:
    explicit CAirfieldData(CQuillavenDoc* document);
    ~CAirfieldData() override = default;

    std::string GetXmlElementName() const override { return "airfields"; }
    CDbEntryBase* LoadEntry(long id) override;
    CString GetEntryColumns() const override;
    CDbEntryBase* NewEntry() const override { return new CAirfield; }

    CAirfield* GetAt(int row) { return static_cast<CAirfield*>(CDbDataBase::GetAt(row)); }
    CAirfield* GetById(long id) { return static_cast<CAirfield*>(CDbDataBase::GetById(id)); }

    // Id of the row with that name or code (letter case ignored, as the
    // unique indexes compare), -1 when none.
    long FindIdByName(const CString& name);
    long FindIdByIcaoCode(const CString& code);
    long FindIdByIataCode(const CString& code);
    // The name or code belongs to another row than except (null for a new
    // airfield); an empty code is never used.
    bool IsNameUsed(const CString& name, const CDbEntryBase* except);
    bool IsIcaoCodeUsed(const CString& code, const CDbEntryBase* except);
    bool IsIataCodeUsed(const CString& code, const CDbEntryBase* except);

    // The stored airfield of that name or code, or a new row made from the
    // reference airfields or (unless onlyKnown) from the arguments; null when
    // nothing matches and nothing may or can be stored. The row belongs to
    // the collection.
    CAirfield* FindOrCreate(const CString& name, CString icao, CString iata, const CString& country, double latitude,
                            double longitude, bool onlyKnown, bool* created);

    // The store of the editors and updates: writes nothing when the values
    // equal the record's; a new record (*entry null) is created, handed out
    // and added, and deleted again (*entry null) when the add fails.
    bool AddOrUpdate(CDbEntryBase** entry, bool* written, const CString& name, bool isActive, const CString& icao,
                     const CString& iata, const CString& country, double latitude, double longitude,
                     const CString& comment);

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CAirfield>(target, source); }

private:
    long FindIdWhere(const char* column, const CString& value);
};

class CAirfieldFilter : public CDbFilterEntry
{
public:
    CAirfieldFilter() { Reset(); }

    void Reset() override;
    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    CDbFilterEntry* Clone() override;
    CDbFilterEntry* CopyFrom(const CDbFilterEntry* other) override;
    bool Equals(const CDbFilterEntry* other) const override;
    CString GetWhere() override;
    bool Matches(CDbEntryBase* record) override;
    bool IsActive() const override;

    // activeSelect: 0 all, 1 active, 2 inactive airfields; an empty country
    // is any country.
    void SetValues(int activeSelect, const CString& country);
    int GetActiveSelect() const { return ActiveSelect; }
    const CString& GetCountry() const { return Country; }

    bool operator==(const CAirfieldFilter& other) const { return Equals(&other); }
    bool operator!=(const CAirfieldFilter& other) const { return !Equals(&other); }

private:
    int ActiveSelect = 0;
    CString Country;
};

class CAirfieldFilterData : public CDbFilterData
{
public:
    explicit CAirfieldFilterData(CKxDbConnection* connection);
    ~CAirfieldFilterData() override = default;

    CDbFilterEntry* CreateFilter() override { return new CAirfieldFilter; }
    void Load() override;
};
