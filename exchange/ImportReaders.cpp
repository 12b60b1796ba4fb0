// The item readers of the exchange-file import: each takes the child
// elements of one item and, for entries, turns the names it read into ids of
// the open logbook, creating the master data that is missing.
#include "exchange/ImportInfo.h"

#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "exchange/ExchangeIds.h"
#include "exchange/ImportValues.h"
#include "model/EntryRules.h"
#include "model/LogCommon.h"
#include "model/QuillavenDoc.h"

#include <initializer_list>

namespace {
// Names that hold the logbook's person separator get the other separator
// character in its place, so that the name stays one person.
CString PersonName(CQuillavenDoc* doc, const CString& raw)
{
    // Each person name goes through here before it is measured, searched or stored, so a name from
    // the file matches the form in which an earlier import stored it. With ";" as the separator
    // "Miller; Tom" becomes "Miller, Tom"; with "," as the separator "Miller, Tom" becomes
    // "Miller; Tom".
    CString name = raw;
    const wchar_t separator = doc->GetSettings()->GetPersonSeparator();
    name.Replace(wxString(separator), separator == L';' ? wxS(",") : wxS(";"));
    return name;
}

// The person of that name, made (with the given roles) when missing; -1 for
// an empty name or a refused one (with the reason in fault).
long PersonId(CQuillavenDoc* doc, CImportLookups* lookups, const CString& raw, int* personsNew, bool crew,
              bool passenger, bool cabinCrew, const QvValueName& field, CString& fault)
{
    const CString name = PersonName(doc, raw);
    // An empty name answers -1 without setting a fault, so a caller that reads -1 as a refusal has
    // to rule out the empty name first.
    if (name.empty())
        return -1;
    // The length is checked after the separator was replaced and before any search. A name over
    // QvMaxPersonName is refused, since a shortened one could match another person.
    fault = QvImportTooLong(field, name, QvMaxPersonName);
    if (!fault.empty())
        return -1;
    // The lookups may be null. A hit spares the search in the person data and ignores the role
    // arguments, as the search below does: a stored person keeps its roles.
    if (lookups)
    {
        auto it = lookups->Persons.find(name.ToStdWstring());
        if (it != lookups->Persons.end())
            return it->second;
    }
    long id = doc->GetPersonData()->FindIdByName(name);
    if (id >= 0)
    {
        // Just a person found in the logbook is remembered. One made further down is not entered
        // here; the next entry with that name searches the person data again and fills the lookups
        // then.
        if (lookups)
            lookups->Persons[name.ToStdWstring()] = id;
        return id;
    }
    // The unique_ptr owns the new person until Add has accepted it. When Add answers false the
    // object is deleted on return; after success release() hands it over, and the raw pointer is
    // used just to read the new id.
    auto person = std::make_unique<CPerson>();
    person->SetValues(name, true, crew, false, false, passenger, cabinCrew, CString());
    person->SetIsChanged(false);
    CPerson* raw_ = person.get();
    if (!doc->GetPersonData()->Add(raw_))
    {
        fault = QvImportNotStored(field);
        return -1;
    }
    person.release();
    // The counter is the caller's and goes up after a successful Add, so a refused person is not
    // counted as new.
    ++*personsNew;
    return raw_->GetId();
}

// Finds a type by its name or makes it. The search comes before the length check, so the limit
// applies where a row would be written. The tail number serves only to classify a type that has to
// be made; a type found by name is returned with its stored values whatever aircraft names it.
long MakeType(CQuillavenDoc* doc, const CString& name, const CString& tailNumber, int* typesNew, CString& fault)
{
    long id = doc->GetTypeData()->FindIdByName(name);
    if (id >= 0)
        return id;
    fault = QvImportTooLong(IDS_XCH_NAME_TYPE, name, QvMaxTypeName);
    if (!fault.empty())
        return -1;
    // Starting values that ClassifyRegistration receives and may replace by what it concludes from
    // the tail number. The exchange file's entries give just the type's name, so the other
    // properties of a new type have no other source here.
    int category = 0, classCode = 0, engine = 0, weight = 0, crew = 0, operation = 6;
    CType::ClassifyRegistration(tailNumber, category, classCode, engine, weight, crew, operation);
    auto type = std::make_unique<CType>();
    type->SetValues(name, true, category, classCode, engine, weight, crew, operation, CString());
    type->SetIsChanged(false);
    CType* raw = type.get();
    // The same hand-over of ownership as for a person: the pointer is released after Add
    // succeeded, otherwise the type is deleted and the entry is refused.
    if (!doc->GetTypeData()->Add(raw))
    {
        fault = QvImportNotStored(IDS_XCH_NAME_TYPE);
        return -1;
    }
    type.release();
    ++*typesNew;
    return raw->GetId();
}

// Type and aircraft of an entry: an aircraft already stored keeps its own
// type; a new one gets the named type (found or made).
bool ResolveAircraft(CQuillavenDoc* doc, CImportLookups* lookups, const CString& tailNumber, const CString& typeName,
                     bool hasLog, int* typesNew, int* aircraftNew, long& typeId, long& aircraftId, CString& fault)
{
    // Aircraft id and type id are kept as a pair, so a hit answers both outputs at once. Pairs are
    // entered below only with a valid type, which is why no check is needed here.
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
    // For a stored aircraft typeName is not used at all: if D-EABC is stored with type "PA28" and
    // the entry says "C172", the entry gets the id of "PA28".
    aircraftId = doc->GetAircraftData()->FindIdByTailNumber(tailNumber);
    if (aircraftId >= 0)
    {
        auto* aircraft = static_cast<CAircraft*>(doc->GetAircraftData()->GetById(aircraftId));
        typeId = aircraft ? aircraft->GetTypeId() : -1;
        if (typeId >= 0 && lookups)
            lookups->Aircraft[tailNumber.ToStdWstring()] = {aircraftId, typeId};
        // A stored aircraft without a usable type cannot give the entry its type id, and the type
        // named in the file is not put in its place; the entry is refused with the type as the
        // missing value.
        if (typeId < 0)
            fault = QvImportMissing(IDS_XCH_NAME_TYPE);
        return typeId >= 0;
    }
    // The type has to exist before the aircraft, because the aircraft row takes its id. If the
    // aircraft is refused afterwards, the new type has already been added and counted; the
    // driver's rollback of the item takes back both.
    typeId = MakeType(doc, typeName, tailNumber, typesNew, fault);
    if (typeId < 0)
        return false;
    auto aircraft = std::make_unique<CAircraft>();
    // Apart from tail number, type and active state, the aircraft starts with empty values. hasLog
    // comes from the caller: false from a flight-log entry, true from an aircraft-log entry.
    aircraft->SetValues(tailNumber, true, static_cast<int>(typeId), 0, 0, 0, 0, 0, CString(), hasLog, 0, CString(),
                        false, COleDateTime::Null(), 0, 0, 0, CString());
    aircraft->SetIsChanged(false);
    CAircraft* raw = aircraft.get();
    if (!doc->GetAircraftData()->Add(raw))
    {
        fault = QvImportNotStored(IDS_XCH_NAME_TAIL_NUMBER);
        return false;
    }
    aircraft.release();
    ++*aircraftNew;
    aircraftId = raw->GetId();
    return true;
}

// Turns the three texts of an airfield into its id and creates the airfield when the logbook has
// none that fits. The match itself is left to FindOrCreate; here its answers are remembered, new
// airfields are counted and a null result becomes a fault under the name of the field ("from" or
// "to").
long AirfieldId(CQuillavenDoc* doc, CImportLookups* lookups, const CString& name, const CString& icao,
                const CString& iata, int* airfieldsNew, const QvValueName& field, CString& fault)
{
    // The three texts are joined with the control character 0x1F, which XML 1.0 does not allow in
    // a document, so that different splits give different keys. Without it the name "AB" with the
    // code "C" and the name "A" with the code "BC" would both be "ABC".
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
    {
        fault = QvImportNotStored(field);
        return -1;
    }
    // A created airfield is counted and not remembered; the next entry naming it goes through
    // FindOrCreate again, and that answer is then kept.
    if (created)
        ++*airfieldsNew;
    else if (lookups)
        lookups->Airfields[key] = airfield->GetId();
    return airfield->GetId();
}

// "name" (required), "icao", "iata" of a "from" or "to" element; each must
// fit its column: a name cut short could be another airfield's. A name too
// long is kept whole for naming the entry.
bool ReadAirfieldAttributes(CKxXMLParser* parser, const QvValueName& field, CString& name, CString& icao, CString& iata,
                            CString& fault)
{
    // The name is read straight into the reader's member, so it is there for the entry's name even
    // when the checks that follow refuse it.
    if (!parser->GetAttribute("name", name))
    {
        fault = QvImportMissing(field);
        return false;
    }
    fault = QvImportTooLong(field, name, QvMaxAirfieldName);
    if (!fault.empty())
        return false;
    // The codes are optional, but one that is given must fit. The label joins the field's caption
    // with that of the code, so a refusal tells whether the departure's or the destination's code
    // is meant. The && stops at the first refusal, which keeps its fault from being overwritten.
    return QvImportAttrText(parser, "icao", field.text + " " + CTranslator::GetText(IDS_XCH_NAME_ICAO), QvMaxIcaoCode,
                            icao, false, fault) &&
           QvImportAttrText(parser, "iata", field.text + " " + CTranslator::GetText(IDS_XCH_NAME_IATA), QvMaxIataCode,
                            iata, false, fault);
}

// An optional integer attribute: absent leaves the value, present must read.
bool OptionalInt(CKxXMLParser* parser, const char* name, const QvValueName& field, int& value, CString& fault)
{
    return QvImportAttrInt(parser, name, field, value, false, false, fault);
}

// Differs from OptionalInt in one flag: here an absent attribute is refused, where OptionalInt
// would leave the value as it was.
bool RequiredInt(CKxXMLParser* parser, const char* name, const QvValueName& field, int& value, CString& fault)
{
    return QvImportAttrInt(parser, name, field, value, false, true, fault);
}

// A text that must be there and fit its column.
bool RequiredText(CKxXMLParser* parser, const QvValueName& field, size_t maxLength, CString& value, CString& fault)
{
    // The text goes through a local first. A missing text leaves value untouched; the length check
    // and the assignment are left to QvImportText.
    CString text;
    parser->GetText(text);
    if (text.empty())
    {
        fault = QvImportMissing(field);
        return false;
    }
    return QvImportText(text, field, maxLength, value, fault);
}

// A date as the lists show it; empty while none was read.
CString DateText(const COleDateTime& date) { return date.IsValid() ? FormatDate(date, CString()) : CString(); }

// Parts of an entry's name joined by blanks, the empty ones left out.
CString Joined(std::initializer_list<CString> parts)
{
    // The blank is put in front of a part and only once something precedes it, so empty parts
    // leave no double or leading blank: "02.05.2024", "" and "Fuel" give "02.05.2024 Fuel".
    CString text;
    for (const CString& part : parts)
        if (!part.empty())
            text << (text.empty() ? "" : " ") << part;
    return text;
}

} // namespace

CString QvImportRouteName(const CString& fromName, const CString& fromIcao, const CString& fromIata,
                          const CString& toName, const CString& toIcao, const CString& toIata)
{
    // AirfieldShown picks the one text that stands for each airfield; RouteName joins the two.
    // This is the one place where the readers' routes are put together, so both logs name a route
    // alike.
    return QvLog::RouteName(QvLog::AirfieldShown(fromName, fromIcao, fromIata),
                            QvLog::AirfieldShown(toName, toIcao, toIata));
}

CString QvImportLogEntryName(const CString& date, const CString& takeOff, const CString& tailNumber,
                             const CString& route)
{
    // The parse attempts here only decide how a text is shown. Their fault texts go into ignored,
    // because an unreadable date or time must still produce a name and not a second refusal.
    COleDateTime day, time;
    CString ignored;
    const bool isDate = QvImportDate(date, IDS_XCH_NAME_DATE, day, ignored);
    // Reading a time needs a day to attach it to. When the date is unreadable, 1 January 2000
    // stands in; this does not show in the result, since only the time part is formatted.
    const bool isTime =
        QvImportTime(takeOff, IDS_XCH_NAME_TAKEOFF, isDate ? day : COleDateTime(2000, 1, 1, 0, 0, 0), time, ignored);
    return QvLog::EntryName(isDate ? FormatDate(day, CString()) : date, isTime ? FormatTime(time) : takeOff, tailNumber,
                            route);
}

namespace {
// One of the three texts is enough to count as an airfield, so an element that gave just a code
// passes the check for missing airfields.
bool HasAirfield(const CString& name, const CString& icao, const CString& iata)
{
    return !name.empty() || !icao.empty() || !iata.empty();
}
} // namespace

// ---------------------------------------------------------------------------
// Every item

CString CImportItem::EntryDate(const COleDateTime& date) const
{
    // DateAsGiven is set when the file's text is no date, so it goes before the parsed value: the
    // pilot sees what the file says and not an empty date.
    return !DateAsGiven.empty() ? QvLog::Shown(DateAsGiven) : DateText(date);
}

// Feeds QvImportLogEntryName, which expects texts as the file has them and parses them itself. A
// valid date is therefore written back as yyyy-MM-dd, for example 2024-05-02, and not in the form
// of the lists. The result is empty when no date was given at all.
CString CImportItem::GivenDate(const COleDateTime& date) const
{
    if (!DateAsGiven.empty() || !date.IsValid())
        return DateAsGiven;
    return FormatDate(date, L"yyyy-MM-dd");
}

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

// Tells whether the item's end has resolved all that a row needs. The ids start at -1 and are
// filled by OnEndElement, so this is false before the item's end tag. A sum row keeps FromId and
// ToId at -1 and is complete without them.
bool CImportLogInfo::IsComplete() const
{
    return Date.GetStatus() == COleDateTime::valid && TypeId >= 0 && AircraftId >= 0 && PilotId >= 0 &&
           (IsSummary || (FromId >= 0 && ToId >= 0)) && TakeOffType >= 0;
}

// Attributes are read here, while the element's text follows in OnEndElement; "flighttime",
// "landings" and "approach" carry both and so appear in both methods. False refuses the value,
// with the reason in Fault. An element not known here answers true and is passed over, so it does
// not stop the import.
bool CImportLogInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    const bool costs = Document->GetSettings()->IsCostActive();
    const bool commercialEntry = IsCommercial && !IsSummary;
    if (name == "from")
        return ReadAirfieldAttributes(parser, IDS_XCH_NAME_FROM, FromName, FromIcao, FromIata, Fault);
    if (name == "to")
        return ReadAirfieldAttributes(parser, IDS_XCH_NAME_TO, ToName, ToIcao, ToIata, Fault);
    // All four parts are optional and keep 0 when absent. The total flight time is the text of the
    // same element and is read at its end.
    if (name == "flighttime")
        return OptionalInt(parser, "ifr", IDS_XCH_NAME_IFR, Ifr, Fault) &&
               OptionalInt(parser, "ifract", IDS_XCH_IFR_ACTUAL, IfrAct, Fault) &&
               OptionalInt(parser, "ifrsim", IDS_XCH_IFR_SIMULATED, IfrSim, Fault) &&
               OptionalInt(parser, "night", IDS_XCH_NAME_NIGHT, Night, Fault);
    if (name == "landings")
        return QvImportAttrInt(parser, "night", IDS_XCH_NAME_NIGHT_LANDINGS, LandingsNight, false, false, Fault,
                               QvMaxByte);
    if (name == "hobbs")
    {
        // Noted before the readings are parsed, because HasHobbs asks whether the element was
        // there and not what it holds. Once it is there, both readings are required.
        HobbsGiven = true;
        return RequiredInt(parser, "from", IDS_XCH_NAME_METER_READING, HobbsFrom, Fault) &&
               RequiredInt(parser, "to", IDS_XCH_NAME_METER_READING, HobbsTo, Fault);
    }
    // With costs switched off the element is noted and then falls through to the end of the
    // method, so its attributes are neither checked nor stored, and a faulty price cannot refuse
    // the flight.
    if ((name == "cost" || name == "discount") && !costs)
        CostsLeftOut = true;
    // A flight cost charged to nobody comes without a name.
    if (name == "cost" && costs)
        return RequiredInt(parser, "type", IDS_XCH_COST_CALCULATION, CostInputType, Fault) &&
               QvImportAttrText(parser, "name", IDS_XCH_NAME_PERSON, QvMaxPersonName, m_costPersonName, false, Fault) &&
               RequiredInt(parser, "hourly", IDS_XCH_NAME_COST_PER_HOUR, CostPerHour, Fault) &&
               OptionalInt(parser, "flight", IDS_XCH_NAME_COST_PER_FLIGHT, CostPerFlight, Fault);
    if (name == "discount" && costs)
        return RequiredInt(parser, "hourly", IDS_XCH_NAME_DISCOUNT_PRICE, DiscountCostPerHour, Fault) &&
               OptionalInt(parser, "from", IDS_XCH_NAME_DISCOUNT_FROM, DiscountFrom, Fault);
    // Approaches of any entry: the logbook keeps them for every IFR flight.
    if (name == "approaches")
    {
        // The position in this list is the index in Approaches, so the order must stay as the code
        // that uses the array expects it: "ils" fills slot 0 and "par" slot 5.
        static const char* const kinds[6] = {"ils", "loc", "vor", "ndb", "gps", "par"};
        for (int i = 0; i < 6; ++i)
        {
            // The label is the caption of the approaches with the kind in capitals, such as "ILS",
            // so that a refusal tells which of the six counts is wrong.
            const CString field = CTranslator::GetText(IDS_XCH_NAME_APPROACHES) + " " + CString(kinds[i]).Upper();
            if (!QvImportAttrInt(parser, kinds[i], field, Approaches[i], false, false, Fault, QvMaxByte))
                return false;
        }
        return true;
    }
    // The single "approach" element of a commercial entry gives a count without a kind; it goes
    // into slot 0, the slot that "ils" of the "approaches" element uses.
    if (name == "approach" && commercialEntry)
        return QvImportAttrInt(parser, "count", IDS_XCH_NAME_APPROACHES, Approaches[0], false, false, Fault, QvMaxByte);
    return true;
}

// Reads the text of each child when the child ends and, at the end of the item itself, turns the
// names into ids. Pilots and passengers are the exception: they are resolved, and made if missing,
// as soon as their element ends. An item refused later may thus have created persons already,
// which the driver's savepoint takes back.
bool CImportLogInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    const bool commercialEntry = IsCommercial && !IsSummary;
    if (name == "aircraft")
        return RequiredText(parser, IDS_XCH_NAME_TAIL_NUMBER, QvMaxTailNumber, TailNumber, Fault);
    if (name == "type")
    {
        // The length counts only where the type is made (Resolve).
        parser->GetText(TypeName);
        if (TypeName.empty())
            Fault = QvImportMissing(IDS_XCH_NAME_TYPE);
        return !TypeName.empty();
    }
    if (name == "pic" || name == "sic" || name == "person")
    {
        // The label follows the element, so that a refusal names the pilot, the copilot or the
        // passenger and not just a person.
        const int field = name == "pic"   ? IDS_XCH_NAME_PILOT
                          : name == "sic" ? IDS_XCH_NAME_COPILOT
                                          : IDS_XCH_NAME_PASSENGER;
        CString text;
        parser->GetText(text);
        // Only the pilot is mandatory. An empty "sic" or "person" is taken as not given and must
        // return before PersonId is called, whose -1 for an empty name would look like a refusal
        // without a reason.
        if (name == "pic" && text.empty())
        {
            Fault = QvImportMissing(field);
            return false;
        }
        if (text.empty())
            return true;
        const bool passenger = name == "person";
        // The roles matter just for a person that has to be made. "pic" and "sic" become crew;
        // "person" becomes a passenger on a private flight and cabin crew on a commercial one.
        // IsCommercial is known by now, as it came with the item's own attributes.
        const long id = PersonId(Document, Lookups, text, PersonsNew, !passenger, passenger && !IsCommercial,
                                 passenger && IsCommercial, field, Fault);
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
        return QvImportTextInt(parser, IDS_XCH_NAME_FLIGHT_AS, FlightAs, false, Fault);
    if (name == "pilotflying")
        return QvImportTextBool(parser, IDS_XCH_NAME_PILOT_FLYING, IsPilotFlying, Fault);
    if (name == "flighttime")
        return QvImportTextInt(parser, IDS_XCH_NAME_FLIGHT_TIME, FlightTime, false, Fault);
    if (name == "landings")
        return QvImportTextInt(parser, IDS_XCH_NAME_LANDINGS, Landings, false, Fault, QvMaxByte);
    if (name == "takeofftype")
        return QvImportTextInt(parser, IDS_XCH_NAME_TAKEOFF_TYPE, TakeOffType, false, Fault);
    if (name == "extended")
        return QvImportTextBool(parser, IDS_XCH_NAME_OVER_100KM, IsOver100km, Fault);
    // On an entry that is not commercial, or on a sum row, this text is not read and the element
    // passes without effect. The same holds for "runway" below.
    if (name == "approach" && commercialEntry)
    {
        parser->GetWholeText(ApproachText);
        return true;
    }
    if (name == "runway" && commercialEntry)
    {
        parser->GetWholeText(RunwayText);
        return true;
    }
    // The passenger count is read for commercial and airline entries; for others the element is
    // ignored without checking its value.
    if (name == "passengers" && (IsCommercial || IsAirline))
        return QvImportTextInt(parser, IDS_XCH_NAME_PASSENGERS, Pax, false, Fault);
    if (name == "airtow")
        return QvImportTextInt(parser, IDS_XCH_NAME_AIRTOW, AirtowType, false, Fault);
    if (name == "note")
    {
        // The texts of "approach" and "runway" are merged when "note" ends, so this works for
        // elements that came before it. Without a "note", or when they follow it, they stay in
        // their own members.
        parser->GetWholeText(Comment);
        // Approach, runway and note text, in this order.
        for (CString* prefix : {&RunwayText, &ApproachText})
        {
            // Each text is put in front of what is there, hence runway first and approach last.
            // With approach "ILS 25", runway "dry" and note "gusty" the comment becomes "dry
            // gusty" and then "ILS 25 dry gusty". Clearing the member keeps a second "note" from
            // adding the text again.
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
    if (TailNumber.empty() || TypeName.empty())
    {
        // The checks for missing values come before the calls that create aircraft and airfields,
        // so an incomplete entry is refused without making any of those.
        Fault = QvImportMissing(TailNumber.empty() ? IDS_XCH_NAME_TAIL_NUMBER : IDS_XCH_NAME_TYPE);
        return false;
    }
    if (!IsSummary && (!HasAirfield(FromName, FromIcao, FromIata) || !HasAirfield(ToName, ToIcao, ToIata)))
    {
        // Names the end of the route that is missing; when both are missing it is the departure.
        Fault = QvImportMissing(HasAirfield(FromName, FromIcao, FromIata) ? IDS_XCH_NAME_TO : IDS_XCH_NAME_FROM);
        return false;
    }
    if (PilotId < 0)
    {
        Fault = QvImportMissing(IDS_XCH_NAME_PILOT);
        return false;
    }
    // Resolved first because the default take-off type below depends on the type id. A missing
    // aircraft is made without a log of its own, as a flight-log entry says nothing about one.
    if (!ResolveAircraft(Document, Lookups, TailNumber, TypeName, false, TypesNew, AircraftNew, TypeId, AircraftId,
                         Fault))
        return false;
    // Empty when the flight is charged to nobody or costs are switched off; CostPersonId then
    // stays -1, which is no fault.
    if (!m_costPersonName.empty())
    {
        CostPersonId =
            PersonId(Document, Lookups, m_costPersonName, PersonsNew, true, false, false, IDS_XCH_NAME_PERSON, Fault);
        if (CostPersonId < 0)
            return false;
    }
    if (!IsSummary)
    {
        FromId = AirfieldId(Document, Lookups, FromName, FromIcao, FromIata, AirfieldsNew, IDS_XCH_NAME_FROM, Fault);
        if (FromId < 0)
            return false;
        ToId = AirfieldId(Document, Lookups, ToName, ToIcao, ToIata, AirfieldsNew, IDS_XCH_NAME_TO, Fault);
        if (ToId < 0)
            return false;
    }
    // Still -1 when the file gave no take-off type; a given 0 is kept. The default follows the
    // stored type, not the name in the file: category 5 gives 2, and any other category, or a type
    // that cannot be found, gives 0.
    if (TakeOffType < 0)
    {
        auto* type = static_cast<CType*>(Document->GetTypeData()->GetById(TypeId));
        TakeOffType = type && type->GetCategory() == 5 ? 2 : 0;
    }
    return true;
}

// Uses the texts as read and none of the ids, so the entry can be named when the item was refused
// before anything was resolved.
CString CImportLogInfo::EntryName() const
{
    // A sum row has no route.
    return QvImportLogEntryName(GivenDate(Date), TakeOffAsGiven, TailNumber,
                                IsSummary ? CString()
                                          : QvImportRouteName(FromName, FromIcao, FromIata, ToName, ToIcao, ToIata));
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

// A remark has no pilot and no route, so it needs just date, type and aircraft. For other entries
// the rule is that of a flight without the take-off type.
bool CImportAircraftLogInfo::IsComplete() const
{
    if (IsRemark)
        return Date.GetStatus() == COleDateTime::valid && TypeId >= 0 && AircraftId >= 0;
    return Date.GetStatus() == COleDateTime::valid && TypeId >= 0 && AircraftId >= 0 && PilotId >= 0 && FromId >= 0 &&
           ToId >= 0;
}

// Lets the driver drop a refusal held for the item's end: an unreadable value that came before the
// tail number must not stop the import for an entry that is skipped anyway.
bool CImportAircraftLogInfo::IsSkipped() { return KeepsNoLog(); }

// The answer is worked out once per item. While no tail number has been read it is false and stays
// open (-1), so elements ahead of "aircraft" are read as usual. After that the stored 0 or 1 is
// used, since this is asked at nearly every element.
bool CImportAircraftLogInfo::KeepsNoLog()
{
    if (m_keepsNoLog < 0 && !TailNumber.empty())
    {
        const long id = Document->GetAircraftData()->FindIdByTailNumber(TailNumber);
        auto* aircraft = id >= 0 ? static_cast<CAircraft*>(Document->GetAircraftData()->GetById(id)) : nullptr;
        // An aircraft not in the logbook gives 0: it will be made with a log at the item's end. A
        // stored one gives 1 if it has no log or has an automatic log date.
        m_keepsNoLog = aircraft && (!aircraft->GetHasLog() || aircraft->HasAutoLogDate()) ? 1 : 0;
        // ResolveAircraft is not reached for a skipped item, so its id is set here. TypeId remains
        // -1, and IsComplete is false for such an item; whoever stores it has to ask KeepsNoLog
        // first.
        if (m_keepsNoLog)
            AircraftId = id;
    }
    return m_keepsNoLog == 1;
}

bool CImportAircraftLogInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    // Accepts the element unread. A "from" or "to" that comes before "aircraft" still gets read
    // and checked, because the answer is not known by then.
    if (KeepsNoLog())
        return true;
    if (name == "from")
        return ReadAirfieldAttributes(parser, IDS_XCH_NAME_FROM, FromName, FromIcao, FromIata, Fault);
    if (name == "to")
        return ReadAirfieldAttributes(parser, IDS_XCH_NAME_TO, ToName, ToIcao, ToIata, Fault);
    return true;
}

bool CImportAircraftLogInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    // Must stand before the KeepsNoLog check: this is the element that supplies the tail number on
    // which the answer depends.
    if (name == "aircraft")
        return RequiredText(parser, IDS_XCH_NAME_TAIL_NUMBER, QvMaxTailNumber, TailNumber, Fault);
    // The rest of an item of an aircraft that keeps no log here is neither
    // read nor checked: the store step skips it.
    if (KeepsNoLog())
        return true;
    if (name == "type")
    {
        parser->GetText(TypeName);
        if (TypeName.empty())
            Fault = QvImportMissing(IDS_XCH_NAME_TYPE);
        // The length is not checked here. It matters only if MakeType has to create the type at
        // the item's end.
        return !TypeName.empty();
    }
    if (name == "pic")
    {
        CString text;
        parser->GetText(text);
        if (text.empty())
        {
            Fault = QvImportMissing(IDS_XCH_NAME_PILOT);
            return false;
        }
        // PersonId cannot answer -1 for an empty name here, as that was refused above; a negative
        // id therefore comes with a reason in Fault.
        PilotId = PersonId(Document, Lookups, text, PersonsNew, true, false, false, IDS_XCH_NAME_PILOT, Fault);
        return PilotId >= 0;
    }
    if (name == "flighttime")
        return QvImportTextInt(parser, IDS_XCH_NAME_FLIGHT_TIME, FlightTime, false, Fault);
    if (name == "landings")
        return QvImportTextInt(parser, IDS_XCH_NAME_LANDINGS, Landings, false, Fault);
    // Crew and passenger counts are limited to QvMaxByte; the landings of this log are read
    // without that limit.
    if (name == "crew")
        return QvImportTextInt(parser, IDS_XCH_NAME_CREW, CrewCount, false, Fault, QvMaxByte);
    if (name == "pax")
        return QvImportTextInt(parser, IDS_XCH_NAME_PASSENGERS, PaxCount, false, Fault, QvMaxByte);
    if (name == "note")
    {
        parser->GetWholeText(Comment);
        return true;
    }
    if (name != "item")
        return true;
    // From here on the item ends: missing values are refused first, then names become ids, in the
    // same order as in the flight log.
    if (TailNumber.empty() || TypeName.empty())
    {
        Fault = QvImportMissing(TailNumber.empty() ? IDS_XCH_NAME_TAIL_NUMBER : IDS_XCH_NAME_TYPE);
        return false;
    }
    // A remark passes without a route and, in the next check, without a pilot.
    if (!IsRemark && (!HasAirfield(FromName, FromIcao, FromIata) || !HasAirfield(ToName, ToIcao, ToIata)))
    {
        Fault = QvImportMissing(HasAirfield(FromName, FromIcao, FromIata) ? IDS_XCH_NAME_TO : IDS_XCH_NAME_FROM);
        return false;
    }
    if (!IsRemark && PilotId < 0)
    {
        Fault = QvImportMissing(IDS_XCH_NAME_PILOT);
        return false;
    }
    // A missing aircraft is made with a log. Without it, KeepsNoLog would skip the next entry of
    // the same aircraft.
    if (!ResolveAircraft(Document, Lookups, TailNumber, TypeName, true, TypesNew, AircraftNew, TypeId, AircraftId,
                         Fault))
        return false;
    // The airfields are left unresolved even if the remark names some, so a remark creates no
    // airfield.
    if (IsRemark)
        return true;
    FromId = AirfieldId(Document, Lookups, FromName, FromIcao, FromIata, AirfieldsNew, IDS_XCH_NAME_FROM, Fault);
    if (FromId < 0)
        return false;
    ToId = AirfieldId(Document, Lookups, ToName, ToIcao, ToIata, AirfieldsNew, IDS_XCH_NAME_TO, Fault);
    return ToId >= 0;
}

// A remark without airfields hands over six empty texts, and an absent route is left out of the
// name.
CString CImportAircraftLogInfo::EntryName() const
{
    return QvImportLogEntryName(GivenDate(Date), TakeOffAsGiven, TailNumber,
                                QvImportRouteName(FromName, FromIcao, FromIata, ToName, ToIcao, ToIata));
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

// The attributes of the item came through the constructor; here the child elements follow. "name"
// may occur more than once, and each one that is not empty adds a person to the item.
bool CImportCostInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "value")
        return QvImportTextInt(parser, IDS_XCH_NAME_AMOUNT, Value, true, Fault);
    if (name == "name")
    {
        CString text;
        parser->GetText(text);
        // Asked in the same form in which PersonId would look for it. An empty name means the cost
        // is charged to nobody and is no fault.
        if (PersonName(Document, text).empty())
            return true;
        // A payment is booked to nobody: its person would be dropped, so the
        // item is refused before the person is made.
        if (CostType == CCost::TypePayment)
        {
            Fault = CTranslator::GetText(IDS_XCH_PAYMENT_WITH_PERSON);
            // The message has two places to fill: %1 takes the caption of the person field, %2 the
            // name as the file gives it.
            Fault.Replace("%1", CTranslator::GetText(IDS_XCH_NAME_PERSON));
            Fault.Replace("%2", QvLog::Shown(text));
            return false;
        }
        const long id = PersonId(Document, Lookups, text, PersonsNew, true, false, false, IDS_XCH_NAME_PERSON, Fault);
        if (id < 0)
            return false;
        Persons.push_back(id);
        return true;
    }
    if (name == "note")
        parser->GetWholeText(Comment);
    return true;
}

// The comment is part of the name and comes from a child element, which is why this item is named
// at its end and not at its first refusal.
CString CImportCostInfo::EntryName() const { return Joined({EntryDate(Date), QvLog::Shown(Comment)}); }

CImportAircraftInfo::CImportAircraftInfo(CQuillavenDoc* document, int* typesNew, const CString& tailNumber)
    : Document(document),
      TypesNew(typesNew),
      TailNumber(tailNumber)
{
}

// With costs switched off no child's attributes are read. CostsLeftOut, once set, stays set, so
// the later elements of the item cannot clear it.
bool CImportAircraftInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (!Document->GetSettings()->IsCostActive())
    {
        CostsLeftOut = CostsLeftOut || name == "cost" || name == "discount";
        return true;
    }
    // Unlike the cost of a flight, there is no person here. Type and hourly price are required,
    // the price per flight is not.
    if (name == "cost")
        return RequiredInt(parser, "type", IDS_XCH_COST_CALCULATION, CostInputType, Fault) &&
               RequiredInt(parser, "hourly", IDS_XCH_NAME_COST_PER_HOUR, CostPerHour, Fault) &&
               OptionalInt(parser, "flight", IDS_XCH_NAME_COST_PER_FLIGHT, CostPerFlight, Fault);
    if (name == "discount")
        return RequiredInt(parser, "hourly", IDS_XCH_NAME_DISCOUNT_PRICE, DiscountCostPerHour, Fault) &&
               OptionalInt(parser, "from", IDS_XCH_NAME_DISCOUNT_FROM, DiscountFrom, Fault) &&
               QvImportAttrText(parser, "group", IDS_XCH_NAME_DISCOUNT_GROUP, QvMaxDiscountGroup, DiscountGroup, false,
                                Fault);
    return true;
}

bool CImportAircraftInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "active")
        return QvImportTextBool(parser, IDS_XCH_NAME_ACTIVE, IsActive, Fault);
    if (name == "note")
        parser->GetWholeText(Comment);
    if (name == "type")
    {
        CString typeName;
        // The length is checked before the search, so too long a type name is refused here even
        // without a type having to be made.
        if (!RequiredText(parser, IDS_XCH_NAME_TYPE, QvMaxTypeName, typeName, Fault))
            return false;
        // TailNumber comes from the item's attributes and is there before any child, so a new type
        // can be classified by it. If the element is absent, TypeId stays -1 and IsComplete
        // answers false.
        TypeId = MakeType(Document, typeName, TailNumber, TypesNew, Fault);
        return TypeId >= 0;
    }
    return true;
}

CString CImportAircraftInfo::EntryName() const { return TailNumber; }

bool CImportTypeInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "active")
        return QvImportTextBool(parser, IDS_XCH_NAME_ACTIVE, IsActive, Fault);
    if (name == "category")
        return QvImportTextInt(parser, IDS_XCH_NAME_CATEGORY, Category, false, Fault);
    if (name == "class")
        return QvImportTextInt(parser, IDS_XCH_NAME_CLASS, Class, false, Fault);
    if (name == "engine")
        return QvImportTextInt(parser, IDS_XCH_NAME_ENGINE, Engine, false, Fault);
    if (name == "weight")
        return QvImportTextInt(parser, IDS_XCH_NAME_WEIGHT, Weight, false, Fault);
    if (name == "operation")
        return QvImportTextInt(parser, IDS_XCH_NAME_OPERATION, Operation, false, Fault);
    if (name == "crew")
    {
        // Separates a crew of 0 given by the file from an absent element, for which a default is
        // set at the item's end.
        CrewGiven = true;
        return QvImportTextInt(parser, IDS_XCH_NAME_CREW, Crew, false, Fault);
    }
    if (name == "note")
        parser->GetWholeText(Comment);
    // Done at the item's end because category and engine are child elements and may come in any
    // order. Category 0 with engine 2 gives 1, everything else 0; a type without these elements
    // has 0 in both and so gets 0.
    if (name == "item" && !CrewGiven)
        Crew = Category == 0 && Engine == 2 ? 1 : 0;
    return true;
}

CString CImportTypeInfo::EntryName() const { return Name; }

// The position is held in attributes, so it is read at the start of the element. An airfield
// without "pos" keeps 0.0 for both values.
bool CImportAirfieldInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "pos")
        return QvImportAttrDouble(parser, "lat", IDS_XCH_NAME_LATITUDE, Latitude, true, Fault) &&
               QvImportAttrDouble(parser, "lon", IDS_XCH_NAME_LONGITUDE, Longitude, true, Fault);
    return true;
}

bool CImportAirfieldInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "active")
        return QvImportTextBool(parser, IDS_XCH_NAME_ACTIVE, IsActive, Fault);
    if (name == "note")
        parser->GetWholeText(Comment);
    return true;
}

CString CImportAirfieldInfo::EntryName() const { return Name; }

// Absent elements leave the defaults of the members: the person is active and has none of the
// roles. The item's end needs no work, as no name has to be resolved.
bool CImportPersonInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "active")
        return QvImportTextBool(parser, IDS_XCH_NAME_ACTIVE, IsActive, Fault);
    if (name == "crew")
        return QvImportTextBool(parser, IDS_XCH_NAME_CREW, IsCrew, Fault);
    if (name == "instructor")
        return QvImportTextBool(parser, IDS_XCH_NAME_INSTRUCTOR, IsInstructor, Fault);
    if (name == "student")
        return QvImportTextBool(parser, IDS_XCH_NAME_STUDENT, IsStudent, Fault);
    if (name == "passenger")
        return QvImportTextBool(parser, IDS_XCH_NAME_PASSENGER, IsPassenger, Fault);
    if (name == "cabin")
        return QvImportTextBool(parser, IDS_XCH_NAME_CABIN_CREW, IsCabinCrew, Fault);
    if (name == "note")
        parser->GetWholeText(Comment);
    return true;
}

CString CImportPersonInfo::EntryName() const { return Name; }

bool CImportEventInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    // The event's date is the text of the item itself, so it is complete only at the item's end.
    // Until then Date is null, IsComplete is false and EntryName consists of the event's text
    // alone.
    if (name != "item")
        return true;
    CString text;
    parser->GetText(text);
    return QvImportDate(text, IDS_XCH_NAME_DATE, Date, Fault);
}

// Named by its date once read, and its text, which is unique.
CString CImportEventInfo::EntryName() const { return Joined({DateText(Date), QvLog::Shown(Text)}); }

bool CImportNoteInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    // The note is the item's own text and is read when the item ends. An empty one is accepted
    // here; IsComplete then answers false.
    if (name == "item")
        parser->GetWholeText(Text);
    return true;
}

CString CImportNoteInfo::EntryName() const { return QvLog::Shown(Text); }

// ---------------------------------------------------------------------------
// The values of the file's elements by name

CString QvImportFieldName(int kind, const std::string& element, const std::string& attribute)
{
    // One row of the table below. The rows are searched in order and the first match counts. "*"
    // stands for any attribute but not for the element's text, for which attribute is empty.
    struct Field
    {
        const char* element;
        const char* attribute; // "" the element's text, "*" any attribute
        int nameId;
    };
    // Elements and attributes that mean the same in every kind.
    static const Field common[] = {
        {"item", "id", IDS_XCH_ITEM_ID},
        {"item", "date", IDS_XCH_NAME_DATE},
        {"item", "decimal", IDS_XCH_NAME_DECIMAL},
        {"item", "takeoff", IDS_XCH_NAME_TAKEOFF},
        {"item", "landing", IDS_XCH_NAME_LANDING},
        {"item", "off", IDS_XCH_NAME_OFF_BLOCK},
        {"item", "on", IDS_XCH_NAME_ON_BLOCK},
        {"item", "sum", IDS_XCH_NAME_SUM_ROW},
        {"item", "commercial", IDS_XCH_NAME_KIND_OF_FLIGHT},
        {"item", "airline", IDS_XCH_NAME_KIND_OF_FLIGHT},
        {"item", "icao", IDS_XCH_NAME_ICAO},
        {"item", "iata", IDS_XCH_NAME_IATA},
        {"item", "country", IDS_XCH_NAME_COUNTRY},
        {"item", "event", IDS_XCH_NAME_EVENT},
        {"item", "notify", IDS_XCH_NAME_REMINDER},
        {"item", "notifyDaysBefore", IDS_XCH_NAME_DAYS_BEFORE},
        {"aircraft", "", IDS_XCH_NAME_TAIL_NUMBER},
        {"type", "", IDS_XCH_NAME_TYPE},
        {"pic", "", IDS_XCH_NAME_PILOT},
        {"sic", "", IDS_XCH_NAME_COPILOT},
        {"as", "", IDS_XCH_NAME_FLIGHT_AS},
        {"pilotflying", "", IDS_XCH_NAME_PILOT_FLYING},
        {"from", "*", IDS_XCH_NAME_FROM},
        {"to", "*", IDS_XCH_NAME_TO},
        {"flighttime", "ifr", IDS_XCH_NAME_IFR},
        {"flighttime", "ifract", IDS_XCH_IFR_ACTUAL},
        {"flighttime", "ifrsim", IDS_XCH_IFR_SIMULATED},
        {"flighttime", "night", IDS_XCH_NAME_NIGHT},
        {"flighttime", "", IDS_XCH_NAME_FLIGHT_TIME},
        {"landings", "night", IDS_XCH_NAME_NIGHT_LANDINGS},
        {"landings", "", IDS_XCH_NAME_LANDINGS},
        {"takeofftype", "", IDS_XCH_NAME_TAKEOFF_TYPE},
        {"extended", "", IDS_XCH_NAME_OVER_100KM},
        {"hobbs", "*", IDS_XCH_NAME_METER_READING},
        {"cost", "type", IDS_XCH_COST_CALCULATION},
        {"cost", "name", IDS_XCH_NAME_PERSON},
        {"cost", "hourly", IDS_XCH_NAME_COST_PER_HOUR},
        {"cost", "flight", IDS_XCH_NAME_COST_PER_FLIGHT},
        {"discount", "hourly", IDS_XCH_NAME_DISCOUNT_PRICE},
        {"discount", "from", IDS_XCH_NAME_DISCOUNT_FROM},
        {"discount", "group", IDS_XCH_NAME_DISCOUNT_GROUP},
        {"approaches", "*", IDS_XCH_NAME_APPROACHES},
        {"approach", "count", IDS_XCH_NAME_APPROACHES},
        {"approach", "", IDS_XCH_NAME_APPROACH},
        {"runway", "", IDS_XCH_NAME_REMARK},
        {"passengers", "", IDS_XCH_NAME_PASSENGERS},
        {"person", "", IDS_XCH_NAME_PASSENGER},
        {"airtow", "", IDS_XCH_NAME_AIRTOW},
        {"note", "", IDS_XCH_NAME_REMARK},
        {"crew", "", IDS_XCH_NAME_CREW},
        {"value", "", IDS_XCH_NAME_AMOUNT},
        {"name", "", IDS_XCH_NAME_PERSON},
        {"active", "", IDS_XCH_NAME_ACTIVE},
        {"category", "", IDS_XCH_NAME_CATEGORY},
        {"class", "", IDS_XCH_NAME_CLASS},
        {"engine", "", IDS_XCH_NAME_ENGINE},
        {"weight", "", IDS_XCH_NAME_WEIGHT},
        {"operation", "", IDS_XCH_NAME_OPERATION},
        {"pos", "lat", IDS_XCH_NAME_LATITUDE},
        {"pos", "lon", IDS_XCH_NAME_LONGITUDE},
        {"instructor", "", IDS_XCH_NAME_INSTRUCTOR},
        {"student", "", IDS_XCH_NAME_STUDENT},
        {"passenger", "", IDS_XCH_NAME_PASSENGER},
        {"cabin", "", IDS_XCH_NAME_CABIN_CREW},
    };
    // What differs by kind: the item's name and text, "pax", "type".
    if (element == "item" && attribute == "name")
        return CTranslator::GetText(kind == KindAircraft ? IDS_XCH_NAME_TAIL_NUMBER
                                    : kind == KindType   ? IDS_XCH_NAME_TYPE
                                                         : IDS_XCH_NAME_NAME);
    // Independent of the kind: the "type" attribute of an item is taken as the type of a cost,
    // while the "type" element has its own row in the table.
    if (element == "item" && attribute == "type")
        return CTranslator::GetText(IDS_XCH_NAME_COST_TYPE);
    if (element == "item" && attribute == "comment")
        return CTranslator::GetText(IDS_XCH_NAME_REMARK);
    // Two kinds hold their value in the item's own text: a note its text, an event its date. Any
    // kind other than a note gets the caption of the date.
    if (element == "item" && attribute.empty())
        return CTranslator::GetText(kind == KindNote ? IDS_XCH_NAME_NOTE : IDS_XCH_NAME_DATE);
    if (element == "pax" && attribute.empty())
        return CTranslator::GetText(IDS_XCH_NAME_PASSENGERS);
    // "from" with "icao" matches the row with "*" and gives the caption of the departure. "from"
    // with an empty attribute matches no row and goes on to the plain name below.
    for (const Field& field : common)
        if (element == field.element &&
            (attribute == field.attribute || (!attribute.empty() && std::string(field.attribute) == "*")))
            return CTranslator::GetText(field.nameId);
    // An element the import does not read: its name as the file gives it.
    const CString name = wxString::FromUTF8(element);
    // Element "foo" with attribute "bar" is shown as "foo bar", and without an attribute as "foo",
    // so a refusal can still be located in the file.
    return attribute.empty() ? name : name + " " + wxString::FromUTF8(attribute);
}
