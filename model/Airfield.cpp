#include "model/Airfield.h"

#include "airfields/Airfields.h"
#include "airfields/Countrys.h"
#include "core/db/KxDb.h"
#include "core/text/KxFold.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {
CString Flag(bool value) { return value ? "1" : "0"; }

// ---------------------------------------------------------------------------
// The reference data the application owns: the reference airfields and the
// country table. Without them (not loaded) nothing is known there.

CString RefIcaoFromIata(const CString& iata)
{
    const CAirfields* airfields = QvApp::GetAirfields();
    return airfields && !iata.empty() ? airfields->GetIcaoFromIata(iata) : CString();
}

CString RefIataFromIcao(const CString& icao)
{
    const CAirfields* airfields = QvApp::GetAirfields();
    return airfields && !icao.empty() ? airfields->GetIataFromIcao(icao) : CString();
}

const CAirfields::CAirfield* RefFindByIcao(const CString& icao)
{
    const CAirfields* airfields = QvApp::GetAirfields();
    return airfields && !icao.empty() ? airfields->FindByIcao(icao) : nullptr;
}

// The country given, replaced by the code of the country whose ICAO
// prefixes match the code when there is one.
CString CountryOfIcao(const CString& icao, const CString& country)
{
    const CCountrys* countrys = QvApp::GetCountrys();
    if (!countrys || icao.empty())
        return country;
    const CCountry* match = countrys->FindByIcao(icao);
    return match ? match->GetCode() : country;
}

// ---------------------------------------------------------------------------
// After a stored change of an airfield, the flight-log entries that use it
// get their route comment (when costs are on and the name changed) and their
// distance (when the position changed) recomputed by the document. A failed
// write there has been reported by the database layer; the airfield itself
// is stored.
void AfterAirfieldStored(CQuillavenDoc* document, long id, bool nameChanged, bool positionChanged)
{
    if (nameChanged && document->GetSettings()->IsCostActive())
        document->UpdateCostComments(id);
    if (positionChanged)
        document->UpdateLogDistances(id);
}
} // namespace

// ---------------------------------------------------------------------------
// CAirfield

void CAirfield::Read(CKxDbRecordset* rs)
{
    // Into a copy first: a value of the wrong kind leaves the record as it was.
    CAirfield row(*this);
    rs->FillValueLong(0, row.Id, 0);
    rs->FillValueString(1, row.Name);
    rs->FillValueBool(2, row.IsChanged);
    rs->FillValueBool(3, row.IsActive);
    rs->FillValueString(4, row.IcaoCode);
    rs->FillValueString(5, row.IataCode);
    rs->FillValueString(6, row.Country);
    rs->FillValueDouble(7, row.Latitude);
    rs->FillValueDouble(8, row.Longitude);
    rs->FillValueString(9, row.Comment);
    *this = row;
}

bool CAirfield::Save(CKxDbConnection* connection)
{
    // Empty codes go in as NULL, so the unique indexes on the codes accept
    // any number of airfields without a code. A coordinate of zero is NULL.
    const CString name = CKxDbHelper::FormatString(Name, false);
    const CString icao = CKxDbHelper::FormatString(IcaoCode, true);
    const CString iata = CKxDbHelper::FormatString(IataCode, true);
    const CString country = CKxDbHelper::FormatString(Country, false);
    const CString latitude = CKxDbHelper::FormatDouble(Latitude, 0);
    const CString longitude = CKxDbHelper::FormatDouble(Longitude, 0);
    CString sql;
    if (Id < 0)
        sql = wxString::Format("INSERT INTO Airfield (Name,IsChanged,IsActive,IcaoCode,IataCode,Country,Latitude,"
                               "Longitude,Comment) VALUES(%s,%s,%s,%s,%s,%s,%s,%s,?)",
                               name, Flag(IsChanged), Flag(IsActive), icao, iata, country, latitude, longitude);
    else
        sql = wxString::Format("UPDATE Airfield SET Name=%s,IsChanged=%s,IsActive=%s,IcaoCode=%s,IataCode=%s,"
                               "Country=%s,Latitude=%s,Longitude=%s,Comment=? WHERE Id=%ld",
                               name, Flag(IsChanged), Flag(IsActive), icao, iata, country, latitude, longitude, Id);
    // The comment is bound, not written into the statement: a long one is
    // converted once and never parsed as SQL.
    CKxDbPreparedCommand cmd(connection, sql);
    cmd.BindString(1, Comment, false);
    return cmd.Execute();
}

CString CAirfield::GetListName(CQuillavenDoc*) const { return Name; }

void CAirfield::WriteXml(CQuillavenDoc*, CKxXMLFile* xml)
{
    xml->StartElementWithFourAttrs("item", "country", Country, "name", Name, "icao", IcaoCode, "iata", IataCode);
    if (!IsActive)
        xml->WriteElement("active", IntToText(0, true));
    if (HasPosition())
        xml->WriteElementWithTwoAttrs("pos", CString(), "lat", DoubleToText(Latitude), "lon", DoubleToText(Longitude));
    xml->WriteElement("note", Comment);
    xml->EndElement();
}

void CAirfield::SetValues(const CString& name, bool isActive, const CString& icao, const CString& iata,
                          const CString& country, double latitude, double longitude, const CString& comment)
{
    Name = name;
    IsActive = isActive;
    IcaoCode = icao;
    IataCode = iata;
    Country = country;
    Latitude = latitude;
    Longitude = longitude;
    Comment = comment;
    IsChanged = true;
}

double CAirfield::StoredCoordinate(double value)
{
    // The text Save writes: six decimals, and NULL (no position) for zero.
    const CString text = CKxDbHelper::FormatDouble(value, 0);
    return text == "NULL" ? 0.0 : std::strtod(text.utf8_str(), nullptr);
}

bool CAirfield::GetStoredPosition(double& latitude, double& longitude) const
{
    latitude = StoredCoordinate(Latitude);
    longitude = StoredCoordinate(Longitude);
    return std::fabs(latitude) >= 1e-8 || std::fabs(longitude) >= 1e-8;
}

bool CAirfield::HasPosition() const { return std::fabs(Latitude) >= 1e-8 || std::fabs(Longitude) >= 1e-8; }

CString CAirfield::PickCode(int mode, const CString& name, const CString& icao, const CString& iata)
{
    const CString* order[3] = {&name, &name, &name};
    if (mode == 0)
    {
        order[0] = &icao;
        order[1] = &iata;
    }
    else if (mode == 1)
    {
        order[0] = &iata;
        order[1] = &icao;
    }
    for (const CString* text : order)
        if (!text->empty())
            return *text;
    return name;
}

CString CAirfield::GetCodeOrName(int mode) const { return PickCode(mode, Name, IcaoCode, IataCode); }

// The code beside an airfield's name follows the pilot's display setting: IATA
// first only when IATA codes are what the pilot chose to see; with names shown,
// the ICAO code stands beside them.
CString CAirfield::GetDisplayCode(int setting) const
{
    return PickCode(setting == 1 ? 1 : 0, CString(), IcaoCode, IataCode);
}

CString CAirfield::GetCodeAndName() const
{
    const CString& code = IcaoCode.empty() ? IataCode : IcaoCode;
    if (code.empty())
        return Name;
    return code + " (" + Name + ")";
}

// ---------------------------------------------------------------------------
// CAirfieldData

CAirfieldData::CAirfieldData(CQuillavenDoc* document) : CDbDataFiltered(document, "Airfield", "Country,Name") {}

CString CAirfieldData::GetEntryColumns() const
{
    return "Id,Name,IsChanged,IsActive,IcaoCode,IataCode,Country,Latitude,Longitude,Comment";
}

CDbEntryBase* CAirfieldData::LoadEntry(long id) { return LoadEntryById(id); }

long CAirfieldData::FindIdWhere(const char* column, const CString& value)
{
    // The text columns' collation ignores letter case for all letters, the
    // same way the unique indexes on them do.
    return FindIdByColumn(column, value);
}

long CAirfieldData::FindIdByName(const CString& name) { return FindIdWhere("Name", name); }
long CAirfieldData::FindIdByIcaoCode(const CString& code) { return FindIdWhere("IcaoCode", code); }
long CAirfieldData::FindIdByIataCode(const CString& code) { return FindIdWhere("IataCode", code); }

namespace {
bool IsOther(long id, const CDbEntryBase* except) { return id >= 0 && !(except && except->GetId() == id); }
} // namespace

bool CAirfieldData::IsNameUsed(const CString& name, const CDbEntryBase* except)
{
    return IsOther(FindIdByName(name), except);
}

bool CAirfieldData::IsIcaoCodeUsed(const CString& code, const CDbEntryBase* except)
{
    return !code.empty() && IsOther(FindIdByIcaoCode(code), except);
}

bool CAirfieldData::IsIataCodeUsed(const CString& code, const CDbEntryBase* except)
{
    return !code.empty() && IsOther(FindIdByIataCode(code), except);
}

CAirfield* CAirfieldData::FindOrCreate(const CString& name, CString icao, CString iata, const CString& country,
                                       double latitude, double longitude, bool onlyKnown, bool* created)
{
    *created = false;
    icao.MakeUpper();
    iata.MakeUpper();

    // A stored row: by name, by ICAO code, or by the ICAO code that the
    // reference data pairs with the IATA code.
    long id = FindIdByName(name);
    if (id < 0 && !icao.empty())
        id = FindIdByIcaoCode(icao);
    if (id < 0 && !iata.empty())
    {
        const CString pairedIcao = RefIcaoFromIata(iata);
        if (!pairedIcao.empty() && (icao.empty() || !KxEqualsNoCase(pairedIcao, icao)))
            id = FindIdByIcaoCode(pairedIcao);
    }
    if (id >= 0)
        return GetById(id);

    // The reference airfield of the ICAO code or of the IATA code's pair.
    const CAirfields::CAirfield* reference = RefFindByIcao(icao);
    if (!reference && !iata.empty())
    {
        const CString pairedIcao = RefIcaoFromIata(iata);
        if (!pairedIcao.empty() && (icao.empty() || !KxEqualsNoCase(pairedIcao, icao)))
            reference = RefFindByIcao(pairedIcao);
    }

    CString newName;
    CString newIcao;
    CString newIata;
    CString countryIcao;
    double newLatitude = 0.0;
    double newLongitude = 0.0;
    if (reference)
    {
        newName = IsNameUsed(reference->GetName(), nullptr) ? name : reference->GetName();
        newIcao = reference->GetIcao();
        newIata = iata;
        if (newIata.empty())
            newIata = RefIataFromIcao(newIcao);
        countryIcao = newIcao;
        if (reference->IsValid())
        {
            newLatitude = reference->GetLatitude();
            newLongitude = reference->GetLongitude();
        }
    }
    else if (!onlyKnown)
    {
        newName = name;
        newIcao = icao.empty() ? RefIcaoFromIata(iata) : icao;
        newIata = iata.empty() ? RefIataFromIcao(icao) : iata;
        countryIcao = newIcao;
        newLatitude = latitude;
        newLongitude = longitude;
    }
    else
    {
        return nullptr;
    }
    // The same code checks for both kinds of new row: a code that another
    // row already has is left out rather than making the store fail, so an
    // import never loses a flight's airfield to a clashing code.
    if (IsIcaoCodeUsed(newIcao, nullptr))
        newIcao.clear();
    if (IsIataCodeUsed(newIata, nullptr))
        newIata.clear();
    const CString newCountry = CountryOfIcao(countryIcao, country);

    CDbEntryBase* entry = nullptr;
    bool written = false;
    if (!AddOrUpdate(&entry, &written, newName, true, newIcao, newIata, newCountry, newLatitude, newLongitude,
                     CString()))
        return nullptr;
    *created = entry != nullptr;
    return static_cast<CAirfield*>(entry);
}

bool CAirfieldData::AddOrUpdate(CDbEntryBase** entry, bool* written, const CString& name, bool isActive,
                                const CString& icao, const CString& iata, const CString& country, double latitude,
                                double longitude, const CString& comment)
{
    *written = false;
    if (!*entry)
    {
        auto* airfield = new CAirfield;
        *entry = airfield;
        airfield->SetValues(name, isActive, icao, iata, country, latitude, longitude, comment);
        try
        {
            *written = Add(airfield);
        }
        catch (...)
        {
            delete airfield;
            *entry = nullptr;
            throw;
        }
        if (!*written)
        {
            delete airfield;
            *entry = nullptr;
        }
        return *written;
    }

    auto* airfield = static_cast<CAirfield*>(*entry);
    // The position counts as changed only as far as its shown text does.
    const bool positionChanged =
        FormatCoordinate(2, airfield->GetLatitude(), CString()) != FormatCoordinate(2, latitude, CString()) ||
        FormatCoordinate(3, airfield->GetLongitude(), CString()) != FormatCoordinate(3, longitude, CString());
    if (airfield->GetName() == name && airfield->GetIsActive() == isActive && airfield->GetIcaoCode() == icao &&
        airfield->GetIataCode() == iata && airfield->GetCountry() == country && airfield->GetComment() == comment &&
        !positionChanged)
        return true;

    const bool nameChanged = airfield->GetName() != name;
    airfield->SetValues(name, isActive, icao, iata, country, latitude, longitude, comment);
    *written = Update(airfield);
    if (*written)
        AfterAirfieldStored(GetOwner(), airfield->GetId(), nameChanged, positionChanged);
    return *written;
}

// ---------------------------------------------------------------------------
// CAirfieldFilter

void CAirfieldFilter::Reset()
{
    CDbFilterEntry::Reset();
    ActiveSelect = 0;
    Country.clear();
}

void CAirfieldFilter::Read(CKxDbRecordset* rs)
{
    CAirfieldFilter row;
    row.CopyFrom(this);
    rs->FillValueLong(0, row.Id, 0);
    rs->FillValueString(1, row.Name);
    rs->FillValueInt(2, row.ActiveSelect, 0);
    rs->FillValueString(3, row.Country);
    CopyFrom(&row);
}

bool CAirfieldFilter::Save(CKxDbConnection* connection)
{
    CString sql;
    if (Id < 0)
        sql = wxString::Format("INSERT INTO AirfieldFilter(Name,ActiveSelect,Country) VALUES(%s,%d,%s)",
                               CKxDbHelper::FormatString(Name, false), ActiveSelect,
                               CKxDbHelper::FormatString(Country, true));
    else
        sql = wxString::Format("UPDATE AirfieldFilter SET Name=%s,ActiveSelect=%d,Country=%s WHERE Id=%ld",
                               CKxDbHelper::FormatString(Name, false), ActiveSelect,
                               CKxDbHelper::FormatString(Country, true), Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

CDbFilterEntry* CAirfieldFilter::Clone()
{
    auto* filter = new CAirfieldFilter;
    filter->CopyFrom(this);
    return filter;
}

CDbFilterEntry* CAirfieldFilter::CopyFrom(const CDbFilterEntry* other)
{
    const auto* o = static_cast<const CAirfieldFilter*>(other);
    Id = o->Id;
    Name = o->Name;
    ActiveSelect = o->ActiveSelect;
    Country = o->Country;
    return this;
}

bool CAirfieldFilter::Equals(const CDbFilterEntry* other) const
{
    const auto* o = static_cast<const CAirfieldFilter*>(other);
    return ActiveSelect == o->ActiveSelect && Country == o->Country;
}

void CAirfieldFilter::SetValues(int activeSelect, const CString& country)
{
    ActiveSelect = activeSelect;
    Country = country;
}

CString CAirfieldFilter::GetWhere()
{
    CString where;
    if (ActiveSelect == 1)
        AppendAnd(where, "IsActive=1");
    else if (ActiveSelect == 2)
        AppendAnd(where, "IsActive=0");
    if (!Country.empty())
        AppendAnd(where, "Country=" + CKxDbHelper::FormatString(Country, false));
    return where;
}

bool CAirfieldFilter::Matches(CDbEntryBase* record)
{
    const auto* airfield = static_cast<const CAirfield*>(record);
    if (ActiveSelect == 1 && !airfield->GetIsActive())
        return false;
    if (ActiveSelect == 2 && airfield->GetIsActive())
        return false;
    // The SQL condition compares with the column's collation, which ignores
    // letter case; so does this test, so that both agree.
    return Country.empty() || KxEqualsNoCase(airfield->GetCountry(), Country);
}

bool CAirfieldFilter::IsActive() const { return ActiveSelect >= 1 || !Country.empty(); }

// ---------------------------------------------------------------------------
// CAirfieldFilterData

CAirfieldFilterData::CAirfieldFilterData(CKxDbConnection* connection) : CDbFilterData(connection, "AirfieldFilter") {}

void CAirfieldFilterData::Load() { LoadWith("SELECT Id,Name,ActiveSelect,Country FROM AirfieldFilter"); }
