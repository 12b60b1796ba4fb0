/*
 * Checks a flight-log entry and stores it. Finish cleans the input's texts, runs the checks and
 * questions in a fixed order, and only then opens a CQvFinishStore under which the persons and the
 * entry are written. ResolveCrew and ResolvePassengers turn typed names into ids and report the
 * persons they create to that store, so that a failure before the commit takes them back as well.
 * The cost helpers at the top translate between an entry's cost type, the types on offer and their
 * places in a list.
 */
#include "editors/LogEntryStore.h"

#include "airfields/Coordinate.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "editors/EditorIds.h"
#include "editors/FinishStore.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"

#include <algorithm>

COleDateTime QvTimeOfDay(int minutes)
{
    // In C++ the remainder keeps the sign, so a day is added before the second modulo: -30 becomes
    // 1410, or 23:30, and 1500 becomes 60, or 01:00.
    minutes = ((minutes % 1440) + 1440) % 1440;
    return COleDateTime(1899, 12, 30, minutes / 60, minutes % 60, 0);
}

int QvOfferedCostType(int costInputType, bool counterReadings, bool blockTimes)
{
    switch (costInputType)
    {
    case 1: return counterReadings ? 1 : 0;
    case 2: return 2;
    case 3: return blockTimes ? 3 : 0;
    default: return 0;
    }
}

// With counter readings the place is the type itself. Without them types 2 and 3 move up to places
// 1 and 2, while none stays at 0.
int QvCostListIndex(int offeredType, bool counterReadings)
{
    // Without counter readings the list lacks operating time (type 1).
    return counterReadings || offeredType == 0 ? offeredType : offeredType - 1;
}

// The inverse of QvCostListIndex: without counter readings place 1 is type 2 and place 2 is type
// 3. A negative index, such as -1 for no selection, becomes 0, none.
int QvCostTypeAt(int index, bool counterReadings)
{
    return counterReadings || index <= 0 ? std::max(0, index) : index + 1;
}

namespace {
CString WithArgument(int textId, const CString& argument)
{
    CString text = CTranslator::GetText(textId);
    text.Replace("%1", argument);
    return text;
}
} // namespace

// The result is Failed in every case, so a check can fill the failure and leave Finish in one
// statement.
CLogEntryStore::Result CLogEntryStore::Fail(QvLogCheckFailure& failure, int page, int control, const CString& text)
{
    failure.page = page;
    failure.control = control;
    failure.text = text;
    return Failed;
}

// The type must not be null; Finish asks only when it has one. An engine value outside 0 to 2 gets
// the lowest limit, 100.
int CLogEntryStore::SpeedLimit(const CType* type)
{
    switch (type->GetEngine())
    {
    case 0: return type->GetClass() == 1 ? 250 : 200;
    case 1: return 300;
    case 2: return type->GetOperation() == 3 ? 1500 : 550;
    default: return 100;
    }
}

long CLogEntryStore::ResolveCrew(const CString& name, bool isNew, CQvFinishStore* store)
{
    CPersonData* persons = m_document->GetPersonData();
    const long id = persons->FindIdByName(name);
    if (id < 0)
    {
        CPerson* person = nullptr;
        bool written = false;
        if (!persons->AddOrUpdate(&person, &written, name, true, true, false, false, false, false, CString()) ||
            !person)
            return -1;
        // Reported only after a successful add, so an undo deletes only records that were really
        // created.
        if (store)
            store->Added(persons, person);
        return person->GetId();
    }
    // Only a new entry may give an existing person the crew flag; saving a changed entry leaves
    // the flags of known persons alone.
    if (isNew)
    {
        // A loaded person without the crew flag becomes crew (no read for it).
        auto* person = static_cast<CPerson*>(persons->FindCached(id));
        if (person && !person->IsCrew())
        {
            bool written = false;
            // This must come before AddOrUpdate: Updating copies the person as it is now, and that
            // copy is what an undo puts back.
            if (store)
                store->Updating(person);
            // The person's own values are handed back for the other roles and the comment, so that
            // the update does not clear them.
            if (!persons->AddOrUpdate(&person, &written, person->GetName(), true, true, person->IsInstructor(),
                                      person->IsStudent(), person->IsPassenger(), person->IsCabinCrew(),
                                      person->GetComment()))
                return -1;
        }
    }
    return id;
}

// Blank pieces between separators are skipped, and a repeated name is not filtered out. When a
// person cannot be stored the result is false, and ids may already hold the names before it.
bool CLogEntryStore::ResolvePassengers(const CString& persons, bool airline, std::vector<long>& ids,
                                       CQvFinishStore* store)
{
    ids.clear();
    const wchar_t separator = m_document->GetSettings()->GetPersonSeparator();
    CPersonData* data = m_document->GetPersonData();
    for (CString name : wxSplit(persons, separator, 0))
    {
        name.Trim(true).Trim(false);
        if (name.empty())
            continue;
        long id = data->FindIdByName(name);
        if (id < 0)
        {
            CPerson* person = nullptr;
            bool written = false;
            // A person created here is not crew: the last two flags make it cabin crew for an
            // airline flight and a passenger otherwise.
            if (!data->AddOrUpdate(&person, &written, name, true, false, false, false, !airline, airline, CString()) ||
                !person)
                return false;
            if (store)
                store->Added(data, person);
            id = person->GetId();
        }
        ids.push_back(id);
    }
    return true;
}

// Works on the caller's input directly. An airfield obtained from askNewAirfield is kept in it, so
// a later run with the same input does not ask for it again.
CLogEntryStore::Result CLogEntryStore::Finish(QvLogEntryInput& in, CLog** entry, QvLogCheckFailure& failure)
{
    // A character an XML file cannot hold (a pasted form feed) is stored as
    // a blank, so that the entry's export comes back as it is stored.
    for (CString* text :
         {&in.tailNumber, &in.pilot, &in.coPilot, &in.fromText, &in.toText, &in.chargeTo, &in.persons, &in.remark})
        *text = KxXmlCarriable(*text);
    // Trimming follows the replacement above, because a character turned into a blank may stand at
    // either end. A field of nothing but blanks then counts as empty in the checks below.
    for (CString* text : {&in.tailNumber, &in.pilot, &in.coPilot, &in.fromText, &in.toText})
        text->Trim(true).Trim(false);
    const CSettings* settings = m_document->GetSettings();
    const CString separator(settings->GetPersonSeparator());

    // 1-4: date, tail number, aircraft.
    if (in.date.GetDatePart() > KxNowUtc().GetDatePart())
        return Fail(failure, QvPageGeneral, IDC_LOG_DATE, CTranslator::GetText(IDS_DATE_IN_FUTURE));
    if (in.tailNumber.empty())
        return Fail(failure, QvPageGeneral, IDC_LOG_TAILNUMBER, CTranslator::GetText(IDS_TAILNUMBER_EMPTY));
    if (in.tailNumber.length() > 8)
        return Fail(failure, QvPageGeneral, IDC_LOG_TAILNUMBER, WithArgument(IDS_TAILNUMBER_TOO_LONG, "8"));
    long aircraftId = m_document->GetAircraftData()->FindIdByTailNumber(in.tailNumber);
    if (aircraftId < 0 && askNewAircraft)
        aircraftId = askNewAircraft(in.tailNumber);
    if (aircraftId < 0)
        return Fail(failure, QvPageGeneral, IDC_LOG_TAILNUMBER, CString());

    // 5-6: pilot and co-pilot.
    if (in.pilot.empty())
        return Fail(failure, QvPageGeneral, IDC_LOG_PILOT, CTranslator::GetText(IDS_PILOT_EMPTY));
    // The persons list is split at the separator, so a name containing it could never be entered
    // there as one person.
    if (in.pilot.Contains(separator))
        return Fail(failure, QvPageGeneral, IDC_LOG_PILOT, WithArgument(IDS_NAME_SEPARATOR, separator));
    if (!in.coPilot.empty() && in.coPilot.Contains(separator))
        return Fail(failure, QvPageGeneral, IDC_LOG_COPILOT, WithArgument(IDS_NAME_SEPARATOR, separator));

    // 7: airfields.
    long fromId = -1;
    long toId = -1;
    // A summary skips the route and leaves both ids at -1. Being equal, they lead step 10 into its
    // first branch, where the summary test suppresses the question.
    if (!in.summary)
    {
        // The reference members let one loop serve both ends: what it assigns to airfield and id
        // lands in the input and in fromId and toId.
        struct Field
        {
            CString& text;
            CAirfield*& airfield;
            int control;
            int emptyText;
            bool departure;
            long& id;
        } fields[] = {{in.fromText, in.from, IDC_LOG_FROM, IDS_FROM_EMPTY, true, fromId},
                      {in.toText, in.to, IDC_LOG_TO, IDS_TO_EMPTY, false, toId}};
        for (Field& f : fields)
        {
            if (f.text.empty())
                return Fail(failure, QvPageGeneral, f.control, CTranslator::GetText(f.emptyText));
            if (f.text.length() > 50)
                return Fail(failure, QvPageGeneral, f.control, WithArgument(IDS_AIRFIELD_TOO_LONG, "50"));
            if (!f.airfield && askNewAirfield)
                f.airfield = askNewAirfield(f.text, f.departure);
            if (!f.airfield)
                return Fail(failure, QvPageGeneral, f.control, CString());
            f.id = f.airfield->GetId();
        }
    }

    // 8: a flight with a cost is charged to someone, whose name may not
    // hold the separator either; asked after the crew and the route, so the
    // first field missing is the first one named. The cost basis is the one
    // the Cost page shows: one the entry cannot count is none, and then
    // nothing is asked of the greyed charge-to field. The persons are
    // created only once every check and question has passed.
    const int costInputType =
        in.costActive ? QvOfferedCostType(in.costInputType, in.counterMode != 0, in.block) : 0;
    in.chargeTo.Trim(true).Trim(false);
    // The offered type decides here, not the input's own. With type 1 and counterMode 0 it is 0,
    // so nobody need be charged, and 0 is also what gets stored.
    const bool chargeToPerson = costInputType != 0;
    if (chargeToPerson && in.chargeTo.empty())
        return Fail(failure, QvPageCost, IDC_LOG_CHARGE_TO, CTranslator::GetText(IDS_CHARGE_TO_EMPTY));
    if (chargeToPerson && in.chargeTo.Contains(separator))
        return Fail(failure, QvPageCost, IDC_LOG_CHARGE_TO, WithArgument(IDS_NAME_SEPARATOR, separator));

    // 9: overlapping flights (a pilot not stored yet has flown none).
    const bool timesFlag = in.times && in.flightDuration >= 1;
    // Times count only with a duration of at least one minute. The same two flags go to the
    // overlap check and into the stored entry.
    const bool blockFlag = in.block && in.blockDuration >= 1;
    const COleDateTime takeOff = QvTimeOfDay(in.takeOff);
    const COleDateTime offBlock = QvTimeOfDay(in.offBlock);
    if (m_document->GetLogData()->HasOverlappingFlight(
            in.isNew ? nullptr : *entry, timesFlag, blockFlag, in.date.GetDatePart(), takeOff, in.flightDuration,
            offBlock, in.blockDuration, aircraftId, m_document->GetPersonData()->FindIdByName(in.pilot)))
    {
        const CString text = CTranslator::GetText(IDS_OVERLAP);
        // The failure points to the first kind of times the entry uses: take-off, then off-block,
        // and the date when it uses neither.
        if (in.times)
            return Fail(failure, QvPageTimes, IDC_LOG_TAKEOFF, text);
        if (in.block)
            return Fail(failure, QvPageTimes, IDC_LOG_OFFBLOCK, text);
        return Fail(failure, QvPageGeneral, IDC_LOG_DATE, text);
    }

    // 10: plausibility; Yes means the user corrects the flight time, and so
    // does Escape: a question left without an answer stores nothing.
    CAircraft* aircraft = m_document->GetAircraftData()->GetById(aircraftId);
    CType* type = aircraft ? m_document->GetTypeData()->GetById(aircraft->GetTypeId()) : nullptr;
    const CString shownTime = FormatMinutes(in.flightTime, in.flightTimeDecimal, true);
    // With equal ids there is no distance to judge by, so only a flight time above 180 minutes is
    // questioned. A type of category 4 is exempt; a type that was not found is not.
    if (fromId == toId)
    {
        if (!in.summary && in.flightTime > 180 && !(type && type->GetCategory() == 4) &&
            KxMessageBox(WithArgument(IDS_FLIGHTTIME_HIGH, shownTime), MB_YESNO | MB_ICONEXCLAMATION | MB_ESCAPEYES) ==
                IDYES)
            return Correct;
    }
    else if (in.flightTime > 0 && in.from && in.to && in.from->HasPosition() && in.to->HasPosition() && type)
    {
        const double distance =
            GetDistance(in.from->GetLatitude(), in.from->GetLongitude(), in.to->GetLatitude(), in.to->GetLongitude());
        // Distance per minute times 60 is distance per hour: 120 in 30 minutes gives 240, above
        // the limit of 200 but below the 250 of engine 0 with class 1. The branch condition keeps
        // the flight time above 0, so the division is defined.
        const double speed = 60.0 * distance / in.flightTime;
        if (speed > SpeedLimit(type))
        {
            CString text = CTranslator::GetText(IDS_SPEED_HIGH);
            text.Replace("%1", FormatNumber(distance, 1));
            text.Replace("%2", shownTime);
            text.Replace("%3", FormatNumber(speed, 0));
            if (KxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_ESCAPEYES) == IDYES)
                return Correct;
        }
    }

    // 11: the persons and the entry, stored together or not at all.
    const int notStored = in.isNew ? IDS_ITEM_NOT_SAVED : IDS_ITEM_NOT_CHANGED;
    // No question of this function follows, so the savepoint is not held open while a message
    // waits for its answer. A return before Commit leaves the undo to the destructor, which runs
    // after FailureText has read the reason.
    CQvFinishStore store(m_document);
    if (!store.IsActive())
        return Fail(failure, QvPageGeneral, IDC_LOG_DATE, store.FailureText(notStored));
    const long pilotId = ResolveCrew(in.pilot, in.isNew, &store);
    if (pilotId < 0)
        return Fail(failure, QvPageGeneral, IDC_LOG_PILOT, store.FailureText(IDS_ITEM_NOT_SAVED));
    // Stays -1 when no co-pilot is typed. The lookup in the condition runs only for a typed name,
    // so a negative id there means a failure.
    long coPilotId = -1;
    if (!in.coPilot.empty() && (coPilotId = ResolveCrew(in.coPilot, in.isNew, &store)) < 0)
        return Fail(failure, QvPageGeneral, IDC_LOG_COPILOT, store.FailureText(IDS_ITEM_NOT_SAVED));
    long costPersonId = -1;
    // Passing false for isNew keeps a known person's flags as they are: being charged does not
    // make someone crew. A name not found is still created as crew.
    if (chargeToPerson && (costPersonId = ResolveCrew(in.chargeTo, false, &store)) < 0)
        return Fail(failure, QvPageCost, IDC_LOG_CHARGE_TO, store.FailureText(IDS_ITEM_NOT_SAVED));
    std::vector<long> passengers;
    if (!in.persons.Strip(wxString::both).empty() && !ResolvePassengers(in.persons, in.airline, passengers, &store))
        return Fail(failure, QvPageNote, IDC_LOG_PERSONS, store.FailureText(IDS_ITEM_NOT_SAVED));

    // When only one of the two displays is decimal, the entry is stored as not decimal.
    const bool decimal = in.flightTimeDecimal && in.flightFieldsDecimal;
    const int* a = in.approaches;
    const bool ifr = in.ifr;
    bool written = false;
    // Remembered before AddOrUpdate can set *entry: null means the entry is being created.
    // Updating ignores null, and a created entry is reported through Added once it exists.
    CLog* const before = *entry;
    store.Updating(before);
    // Values that do not fit the kind of entry are dropped on the way in: over100km for a summary,
    // the approaches without IFR, and pax unless the flight is commercial.
    if (!m_document->GetLogData()->AddOrUpdate(
            entry, &written, in.summary, in.commercial, in.airline, timesFlag, decimal, blockFlag, in.counter,
            in.date.GetDatePart(), aircraftId, pilotId, coPilotId, passengers, in.flightAs, in.pilotFlying, fromId,
            toId, takeOff, in.flightDuration, in.flightTime, offBlock, in.blockDuration, in.landings, in.takeOffType,
            in.summary ? false : in.over100km, ifr, in.ifrTime, in.ifrAct, in.ifrSim, in.night, in.nightTime,
            in.nightLandings, in.counterFrom, in.counterTo, costInputType, costPersonId, in.perHour, in.perFlight,
            in.discountFrom, in.discountPrice, ifr ? a[0] : 0, ifr ? a[1] : 0, ifr ? a[2] : 0, ifr ? a[3] : 0,
            ifr ? a[4] : 0, ifr ? a[5] : 0, in.commercial ? in.pax : 0, in.airtow, in.remark))
        return Fail(failure, QvPageGeneral, IDC_LOG_DATE, store.FailureText(notStored));
    if (!before)
        store.Added(m_document->GetLogData(), *entry);
    // When Commit returns false it has already undone the store. A changed entry has its former
    // values back and its pointer stays usable; a created one is gone.
    if (!store.Commit())
    {
        if (!before)
            *entry = nullptr; // forgotten with the rolled-back store
        return Fail(failure, QvPageGeneral, IDC_LOG_DATE, store.FailureText(notStored));
    }
    return Stored;
}
