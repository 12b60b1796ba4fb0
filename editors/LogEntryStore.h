// What the flight-log editor does on Finish, apart from any window: the
// checks that span its pages, in their order, the persons typed by name,
// the two plausibility questions and the store through the log
// collection. The sheet fills the input from its pages, runs Finish and,
// on a failed check, makes the named page active, shows the text and
// focuses the control.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <functional>
#include <vector>

class CQuillavenDoc;
class CLog;
class CAirfield;
class CType;
class CQvFinishStore;

// Pages of the flight-log editor, in sheet order.
enum QvLogPage
{
    QvPageGeneral = 0,
    QvPageTimes = 1,
    QvPageFlight = 2,
    QvPageCost = 3,
    QvPageNote = 4,
};

// What the General page holds.
struct QvLogGeneralValues
{
    COleDateTime date;
    CString tailNumber, pilot, coPilot;
    int flightAs = 0;
    bool pilotFlying = true;
    CString fromText, toText;
    CAirfield* from = nullptr;
    CAirfield* to = nullptr;
    int takeOffType = 0;
    bool over100km = false;
};

// Everything the pages hold, as the store needs it.
struct QvLogEntryInput : QvLogGeneralValues
{
    bool isNew = true;
    bool summary = false, commercial = false, airline = false;
    // Times: times of day in minutes after midnight, durations in minutes.
    bool times = false, block = false;
    int takeOff = 0, flightDuration = 0, flightTime = 0, offBlock = 0, blockDuration = 0, landings = 1;
    bool counter = false;
    int counterFrom = 0, counterTo = 0;
    // The counter's mode (0 none, 1 from-to, 2 end only, 3 and 4 the same in
    // h:min): whether the entry keeps counter readings at all.
    int counterMode = 0;
    bool flightTimeDecimal = false; // the flight-time field shows decimal hours
    // Flight.
    bool ifr = false;
    int ifrTime = 0, ifrAct = 0, ifrSim = 0;
    bool night = false;
    int nightTime = 0, nightLandings = 0;
    bool flightFieldsDecimal = false; // the four fields of the Flight page show decimal hours
    // Cost.
    bool costActive = false;
    int costInputType = 0;
    CString chargeTo;
    int perHour = 0, perFlight = 0, discountFrom = 0, discountPrice = 0;
    // Note.
    int approaches[6] = {0, 0, 0, 0, 0, 0};
    CString persons;
    int pax = 0, airtow = 0;
    CString remark;
};

// A check that failed: the page and control it concerns and the text to show.
struct QvLogCheckFailure
{
    int page = -1;
    int control = 0;
    CString text;
};

class CLogEntryStore
{
public:
    enum Result
    {
        Stored,
        Failed, // failure holds page, control and text
        Correct, // the user wants to correct the times (page Times, flight time)
    };

    explicit CLogEntryStore(CQuillavenDoc* document) : m_document(document) {}

    // The new-aircraft and new-airfield questions of the General page; empty
    // until their editors exist (then an unknown aircraft or airfield stops
    // the store on its field without a further text).
    std::function<long(const CString& tailNumber)> askNewAircraft;
    std::function<CAirfield*(const CString& text, bool departure)> askNewAirfield;

    // Runs the checks, the questions and the store. *entry: in the entry to
    // change (or null), out the stored entry.
    Result Finish(QvLogEntryInput& input, CLog** entry, QvLogCheckFailure& failure);

    // The person of that name, created as active crew when missing (and
    // given the crew flag for a new entry when it is loaded without it);
    // -1 when it cannot be stored. A store given notes what was written.
    long ResolveCrew(const CString& name, bool isNew, CQvFinishStore* store = nullptr);
    // The passenger ids of a persons text (names split at the separator).
    bool ResolvePassengers(const CString& persons, bool airline, std::vector<long>& ids,
                           CQvFinishStore* store = nullptr);

    // The speed limit of a type in knots for the plausibility question.
    static int SpeedLimit(const CType* type);

private:
    Result Fail(QvLogCheckFailure& failure, int page, int control, const CString& text);

    CQuillavenDoc* m_document;
};

// The cost bases the Cost page offers for an entry: none and flight time
// always, operating time where the entry keeps counter readings, block
// time where it keeps block times. A basis the entry cannot count (an
// aircraft charged by operating time in a logbook without counter
// readings) is none: the page shows it as none, and none is what is
// checked and stored.
int QvOfferedCostType(int costInputType, bool counterReadings, bool blockTimes);
// An offered basis's place in the page's list, and the basis at a place.
int QvCostListIndex(int offeredType, bool counterReadings);
int QvCostTypeAt(int index, bool counterReadings);

// The minutes after midnight as a time of day on the zero date.
COleDateTime QvTimeOfDay(int minutes);
