// The item readers of the exchange-file import: each takes the child
// elements of one item and, for entries, turns the names it read into ids of
// the open logbook, creating the master data that is missing.
#include "exchange/ImportInfo.h"

#include "model/QuillavenDoc.h"

namespace {
// Names that hold the logbook's person separator get the other separator
// character in its place, so that the name stays one person.
CString PersonName(CQuillavenDoc* doc, const CString& raw)
{
    CString name = raw;
    const wchar_t separator = doc->GetSettings()->GetPersonSeparator();
    name.Replace(wxString(separator), separator == L';' ? wxS(",") : wxS(";"));
    return name;
}

// The person of that name, made (with the given roles) when missing; -1 for
// an empty name or a refused row.
long PersonId(CQuillavenDoc* doc, CImportLookups* lookups, const CString& raw, int* personsNew, bool crew,
              bool passenger, bool cabinCrew)
{
    const CString name = PersonName(doc, raw);
    if (name.empty())
        return -1;
    if (lookups)
    {
        auto it = lookups->Persons.find(name.ToStdWstring());
        if (it != lookups->Persons.end())
            return it->second;
    }
    long id = doc->GetPersonData()->FindIdByName(name);
    if (id >= 0)
    {
        if (lookups)
            lookups->Persons[name.ToStdWstring()] = id;
        return id;
    }
    auto person = std::make_unique<CPerson>();
    person->SetValues(name, true, crew, false, false, passenger, cabinCrew, CString());
    person->SetIsChanged(false);
    CPerson* raw_ = person.get();
    if (!doc->GetPersonData()->Add(raw_))
        return -1;
    person.release();
    ++*personsNew;
    return raw_->GetId();
}

long MakeType(CQuillavenDoc* doc, const CString& name, const CString& tailNumber, int* typesNew)
{
    long id = doc->GetTypeData()->FindIdByName(name);
    if (id >= 0)
        return id;
    int category = 0, classCode = 0, engine = 0, weight = 0, crew = 0, operation = 6;
    CType::ClassifyRegistration(tailNumber, category, classCode, engine, weight, crew, operation);
    auto type = std::make_unique<CType>();
    type->SetValues(name, true, category, classCode, engine, weight, crew, operation, CString());
    type->SetIsChanged(false);
    CType* raw = type.get();
    if (!doc->GetTypeData()->Add(raw))
        return -1;
    type.release();
    ++*typesNew;
    return raw->GetId();
}

// Type and aircraft of an entry: an aircraft already stored keeps its own
// type; a new one gets the named type (found or made).
bool ResolveAircraft(CQuillavenDoc* doc, CImportLookups* lookups, const CString& tailNumber, const CString& typeName,
                     bool hasLog, int* typesNew, int* aircraftNew, long& typeId, long& aircraftId)
{
    if (lookups)
    {
        auto it = lookups->Aircraft.find(tailNumber.ToStdWstring());
        if (it != lookups->Aircraft.end())
        {
            aircraftId = it->second.first;
            typeId = it->second.second;
            return true;
        }
    }
    aircraftId = doc->GetAircraftData()->FindIdByTailNumber(tailNumber);
    if (aircraftId >= 0)
    {
        auto* aircraft = static_cast<CAircraft*>(doc->GetAircraftData()->GetById(aircraftId));
        typeId = aircraft ? aircraft->GetTypeId() : -1;
        if (typeId >= 0 && lookups)
            lookups->Aircraft[tailNumber.ToStdWstring()] = {aircraftId, typeId};
        return typeId >= 0;
    }
    typeId = MakeType(doc, typeName, tailNumber, typesNew);
    if (typeId < 0)
        return false;
    auto aircraft = std::make_unique<CAircraft>();
    aircraft->SetValues(tailNumber, true, static_cast<int>(typeId), 0, 0, 0, 0, 0, CString(), hasLog, 0, CString(),
                        false, COleDateTime::Null(), 0, 0, 0, CString());
    aircraft->SetIsChanged(false);
    CAircraft* raw = aircraft.get();
    if (!doc->GetAircraftData()->Add(raw))
        return false;
    aircraft.release();
    ++*aircraftNew;
    aircraftId = raw->GetId();
    return true;
}

long AirfieldId(CQuillavenDoc* doc, CImportLookups* lookups, const CString& name, const CString& icao,
                const CString& iata, int* airfieldsNew)
{
    const std::wstring key = (name + wxUniChar(0x1F) + icao + wxUniChar(0x1F) + iata).ToStdWstring();
    if (lookups)
    {
        auto it = lookups->Airfields.find(key);
        if (it != lookups->Airfields.end())
            return it->second;
    }
    bool created = false;
    CAirfield* airfield = doc->GetAirfieldData()->FindOrCreate(name, icao, iata, CString(), 0.0, 0.0, false, &created);
    if (!airfield)
        return -1;
    if (created)
        ++*airfieldsNew;
    else if (lookups)
        lookups->Airfields[key] = airfield->GetId();
    return airfield->GetId();
}

// "name" (required), "icao", "iata" of a "from" or "to" element; the name
// is cut to 50 characters.
bool ReadAirfieldAttributes(CKxXMLParser* parser, CString& name, CString& icao, CString& iata)
{
    if (!parser->GetAttribute("name", name))
        return false;
    if (name.length() > 50)
        name.Truncate(50);
    if (parser->HasAttribute("icao") && !parser->GetAttribute("icao", icao))
        return false;
    if (parser->HasAttribute("iata") && !parser->GetAttribute("iata", iata))
        return false;
    return true;
}

// An optional integer attribute: absent leaves the value, present must parse.
bool OptionalInt(CKxXMLParser* parser, const char* name, int& value, bool negative = false)
{
    return !parser->HasAttribute(name) || parser->GetAttributeInt(name, value, negative);
}

bool TextNotEmpty(CKxXMLParser* parser, CString& value)
{
    parser->GetText(value);
    return !value.empty();
}

bool HasAirfield(const CString& name, const CString& icao, const CString& iata)
{
    return !name.empty() || !icao.empty() || !iata.empty();
}
} // namespace

// ---------------------------------------------------------------------------
// Flight log

CImportLogInfo::CImportLogInfo(CQuillavenDoc* document, int* typesNew, int* aircraftNew, int* airfieldsNew,
                               int* personsNew, int id, bool isDecimal, bool isSummary, bool isCommercial,
                               bool isAirline, const COleDateTime& date, const COleDateTime& offBlockTime,
                               int blockMinutes, const COleDateTime& takeOffTime, int flightMinutes)
    : Document(document),
      TypesNew(typesNew),
      AircraftNew(aircraftNew),
      AirfieldsNew(airfieldsNew),
      PersonsNew(personsNew),
      Id(id),
      IsDecimal(isDecimal),
      IsSummary(isSummary),
      IsCommercial(isCommercial),
      IsAirline(isAirline),
      Date(date),
      OffBlockTime(offBlockTime),
      BlockMinutes(blockMinutes),
      TakeOffTime(takeOffTime),
      FlightMinutes(flightMinutes)
{
}

bool CImportLogInfo::IsComplete() const
{
    return Date.GetStatus() == COleDateTime::valid && TypeId >= 0 && AircraftId >= 0 && PilotId >= 0 &&
           (IsSummary || (FromId >= 0 && ToId >= 0)) && TakeOffType >= 0;
}

bool CImportLogInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    const bool costs = Document->GetSettings()->IsCostActive();
    const bool commercialEntry = IsCommercial && !IsSummary;
    if (name == "from")
        return ReadAirfieldAttributes(parser, FromName, FromIcao, FromIata);
    if (name == "to")
        return ReadAirfieldAttributes(parser, ToName, ToIcao, ToIata);
    if (name == "flighttime")
        return OptionalInt(parser, "ifr", Ifr) && OptionalInt(parser, "ifract", IfrAct) &&
               OptionalInt(parser, "ifrsim", IfrSim) && OptionalInt(parser, "night", Night);
    if (name == "landings")
        return OptionalInt(parser, "night", LandingsNight);
    if (name == "hobbs")
        return parser->GetAttributeInt("from", HobbsFrom, false) && parser->GetAttributeInt("to", HobbsTo, false);
    if (name == "cost" && costs)
        return parser->GetAttributeInt("type", CostInputType, false) &&
               parser->GetAttribute("name", m_costPersonName) &&
               parser->GetAttributeInt("hourly", CostPerHour, false) && OptionalInt(parser, "flight", CostPerFlight);
    if (name == "discount" && costs)
        return parser->GetAttributeInt("hourly", DiscountCostPerHour, false) &&
               OptionalInt(parser, "from", DiscountFrom);
    if (name == "approaches" && commercialEntry)
    {
        static const char* const kinds[6] = {"ils", "loc", "vor", "ndb", "gps", "par"};
        for (int i = 0; i < 6; ++i)
            if (!OptionalInt(parser, kinds[i], Approaches[i]))
                return false;
        return true;
    }
    if (name == "approach" && commercialEntry)
        return OptionalInt(parser, "count", Approaches[0]);
    return true;
}

bool CImportLogInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    const bool commercialEntry = IsCommercial && !IsSummary;
    if (name == "aircraft")
        return TextNotEmpty(parser, TailNumber);
    if (name == "type")
        return TextNotEmpty(parser, TypeName);
    if (name == "pic" || name == "sic" || name == "person")
    {
        CString text;
        parser->GetText(text);
        if (name == "pic" && text.empty())
            return false;
        if (text.empty())
            return true;
        const bool passenger = name == "person";
        const long id = PersonId(Document, Lookups, text, PersonsNew, !passenger, passenger && !IsCommercial,
                                 passenger && IsCommercial);
        if (id < 0)
            return false;
        if (name == "pic")
            PilotId = id;
        else if (name == "sic")
            CoPilotId = id;
        else
            Passengers.push_back(id);
        return true;
    }
    if (name == "as")
        return parser->GetTextInt(FlightAs, false);
    if (name == "pilotflying")
        return parser->GetTextBool(IsPilotFlying);
    if (name == "flighttime")
        return parser->GetTextInt(FlightTime, false);
    if (name == "landings")
        return parser->GetTextInt(Landings, false);
    if (name == "takeofftype")
        return parser->GetTextInt(TakeOffType, false);
    if (name == "extended")
        return parser->GetTextBool(IsOver100km);
    if (name == "approach" && commercialEntry)
    {
        parser->GetText(ApproachText);
        return true;
    }
    if (name == "runway" && commercialEntry)
    {
        parser->GetText(RunwayText);
        return true;
    }
    if (name == "passengers" && commercialEntry)
        return parser->GetTextInt(Pax, false);
    if (name == "airtow")
        return parser->GetTextInt(AirtowType, false);
    if (name == "note")
    {
        parser->GetText(Comment);
        // Approach, runway and note text, in this order.
        for (CString* prefix : {&RunwayText, &ApproachText})
        {
            if (prefix->empty())
                continue;
            Comment = Comment.empty() ? *prefix : *prefix + " " + Comment;
            prefix->clear();
        }
        return true;
    }
    if (name != "item")
        return true;

    // The end of the item: names become ids.
    if (TypeName.empty() || TailNumber.empty())
        return false;
    if (!IsSummary && (!HasAirfield(FromName, FromIcao, FromIata) || !HasAirfield(ToName, ToIcao, ToIata)))
        return false;
    if (!ResolveAircraft(Document, Lookups, TailNumber, TypeName, false, TypesNew, AircraftNew, TypeId, AircraftId))
        return false;
    if (!m_costPersonName.empty())
    {
        CostPersonId = PersonId(Document, Lookups, m_costPersonName, PersonsNew, true, false, false);
        if (CostPersonId < 0)
            return false;
    }
    if (!IsSummary)
    {
        FromId = AirfieldId(Document, Lookups, FromName, FromIcao, FromIata, AirfieldsNew);
        ToId = AirfieldId(Document, Lookups, ToName, ToIcao, ToIata, AirfieldsNew);
        if (FromId < 0 || ToId < 0)
            return false;
    }
    if (TakeOffType < 0)
    {
        auto* type = static_cast<CType*>(Document->GetTypeData()->GetById(TypeId));
        TakeOffType = type && type->GetCategory() == 5 ? 2 : 0;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Aircraft log

CImportAircraftLogInfo::CImportAircraftLogInfo(CQuillavenDoc* document, int* typesNew, int* aircraftNew,
                                               int* airfieldsNew, int* personsNew, int id, bool isDecimal,
                                               const COleDateTime& date, const COleDateTime& takeOffTime,
                                               int flightMinutes)
    : Document(document),
      TypesNew(typesNew),
      AircraftNew(aircraftNew),
      AirfieldsNew(airfieldsNew),
      PersonsNew(personsNew),
      Id(id),
      IsDecimal(isDecimal),
      Date(date),
      TakeOffTime(takeOffTime),
      FlightMinutes(flightMinutes)
{
}

bool CImportAircraftLogInfo::IsComplete() const
{
    if (IsRemark)
        return Date.GetStatus() == COleDateTime::valid && TypeId >= 0 && AircraftId >= 0;
    return Date.GetStatus() == COleDateTime::valid && TypeId >= 0 && AircraftId >= 0 && PilotId >= 0 && FromId >= 0 &&
           ToId >= 0;
}

bool CImportAircraftLogInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "from")
        return ReadAirfieldAttributes(parser, FromName, FromIcao, FromIata);
    if (name == "to")
        return ReadAirfieldAttributes(parser, ToName, ToIcao, ToIata);
    return true;
}

bool CImportAircraftLogInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "aircraft")
        return TextNotEmpty(parser, TailNumber);
    if (name == "type")
        return TextNotEmpty(parser, TypeName);
    if (name == "pic")
    {
        CString text;
        if (!TextNotEmpty(parser, text))
            return false;
        PilotId = PersonId(Document, Lookups, text, PersonsNew, true, false, false);
        return PilotId >= 0;
    }
    if (name == "flighttime")
        return parser->GetTextInt(FlightTime, false);
    if (name == "landings")
        return parser->GetTextInt(Landings, false);
    if (name == "crew")
        return parser->GetTextInt(CrewCount, false);
    if (name == "pax")
        return parser->GetTextInt(PaxCount, false);
    if (name == "note")
    {
        parser->GetText(Comment);
        return true;
    }
    if (name != "item")
        return true;
    if (TypeName.empty() || TailNumber.empty())
        return false;
    if (!IsRemark && (!HasAirfield(FromName, FromIcao, FromIata) || !HasAirfield(ToName, ToIcao, ToIata)))
        return false;
    if (!ResolveAircraft(Document, Lookups, TailNumber, TypeName, true, TypesNew, AircraftNew, TypeId, AircraftId))
        return false;
    if (IsRemark)
        return true;
    FromId = AirfieldId(Document, Lookups, FromName, FromIcao, FromIata, AirfieldsNew);
    ToId = AirfieldId(Document, Lookups, ToName, ToIcao, ToIata, AirfieldsNew);
    return FromId >= 0 && ToId >= 0;
}

// ---------------------------------------------------------------------------
// Costs, aircraft, types, airfields, persons, events, notes

CImportCostInfo::CImportCostInfo(CQuillavenDoc* document, int* personsNew, int id, int costType,
                                 const COleDateTime& date)
    : Document(document),
      PersonsNew(personsNew),
      Id(id),
      CostType(costType),
      Date(date)
{
}

bool CImportCostInfo::IsComplete() const { return Date.GetStatus() == COleDateTime::valid && CostType != 4; }

bool CImportCostInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "value")
        return parser->GetTextInt(Value, true);
    if (name == "name")
    {
        CString text;
        parser->GetText(text);
        if (PersonName(Document, text).empty())
            return true;
        const long id = PersonId(Document, Lookups, text, PersonsNew, true, false, false);
        if (id < 0)
            return false;
        Persons.push_back(id);
        return true;
    }
    if (name == "note")
        parser->GetText(Comment);
    return true;
}

CImportAircraftInfo::CImportAircraftInfo(CQuillavenDoc* document, int* typesNew, const CString& tailNumber)
    : Document(document),
      TypesNew(typesNew),
      TailNumber(tailNumber)
{
}

bool CImportAircraftInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (!Document->GetSettings()->IsCostActive())
        return true;
    if (name == "cost")
        return parser->GetAttributeInt("type", CostInputType, false) &&
               parser->GetAttributeInt("hourly", CostPerHour, false) && OptionalInt(parser, "flight", CostPerFlight);
    if (name == "discount")
        return parser->GetAttributeInt("hourly", DiscountCostPerHour, false) &&
               OptionalInt(parser, "from", DiscountFrom) &&
               (!parser->HasAttribute("group") || parser->GetAttribute("group", DiscountGroup));
    return true;
}

bool CImportAircraftInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "active")
        return parser->GetTextBool(IsActive);
    if (name == "note")
        parser->GetText(Comment);
    if (name == "type")
    {
        CString typeName;
        if (!TextNotEmpty(parser, typeName))
            return false;
        TypeId = MakeType(Document, typeName, TailNumber, TypesNew);
        return TypeId >= 0;
    }
    return true;
}

bool CImportTypeInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "active")
        return parser->GetTextBool(IsActive);
    if (name == "category")
        return parser->GetTextInt(Category, false);
    if (name == "class")
        return parser->GetTextInt(Class, false);
    if (name == "engine")
        return parser->GetTextInt(Engine, false);
    if (name == "weight")
        return parser->GetTextInt(Weight, false);
    if (name == "operation")
        return parser->GetTextInt(Operation, false);
    if (name == "crew")
    {
        CrewGiven = true;
        return parser->GetTextInt(Crew, false);
    }
    if (name == "note")
        parser->GetText(Comment);
    if (name == "item" && !CrewGiven)
        Crew = Category == 0 && Engine == 2 ? 1 : 0;
    return true;
}

bool CImportAirfieldInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "pos")
        return parser->GetAttributeDouble("lat", Latitude, true) && parser->GetAttributeDouble("lon", Longitude, true);
    return true;
}

bool CImportAirfieldInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "active")
        return parser->GetTextBool(IsActive);
    if (name == "note")
        parser->GetText(Comment);
    return true;
}

bool CImportPersonInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "active")
        return parser->GetTextBool(IsActive);
    if (name == "crew")
        return parser->GetTextBool(IsCrew);
    if (name == "instructor")
        return parser->GetTextBool(IsInstructor);
    if (name == "student")
        return parser->GetTextBool(IsStudent);
    if (name == "passenger")
        return parser->GetTextBool(IsPassenger);
    if (name == "cabin")
        return parser->GetTextBool(IsCabinCrew);
    if (name == "note")
        parser->GetText(Comment);
    return true;
}

bool CImportEventInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "item")
        return parser->GetTextDate(Date, "yyyy-MM-dd");
    return true;
}

bool CImportNoteInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "item")
        parser->GetText(Text);
    return true;
}
