// The entry the flight-log editor's pages edit together. The pages keep
// their shared fields here and announce a change by its field; the pages
// whose values follow from it (night and IFR time, counter start, cost,
// airtow) listen, so no page needs to know which other page depends on it.
// The listeners hear a change in the order they started listening.
#pragma once

#include "editors/LogEntryStore.h"
#include "editors/LogTimes.h"

#include <functional>
#include <vector>

class CAircraft;

// A field of the entry that changed.
enum class QvLogField
{
    Date,
    Crew, // the pilot or co-pilot field was left
    Aircraft, // the tail number was taken (value: the aircraft's id, -1 for none)
    Airfields, // departure or arrival
    IfrTime, // the time the IFR time follows (value: minutes)
    NightBasis, // a time the night time is computed from
    FlightTime, // the flight time (a cost by flight time follows)
    BlockTime, // the block time (a cost by block time follows)
    Landings,
    Counter, // a counter reading was typed
};

struct QvLogChange
{
    QvLogField field;
    int value = 0;
    // Announced while the editor opens: only what a new entry presets follows.
    bool opening = false;
};

class CLogEntryState : public QvLogEntryInput
{
public:
    explicit CLogEntryState(CQuillavenDoc* document);
    CLogEntryState(const CLogEntryState&) = delete;
    CLogEntryState& operator=(const CLogEntryState&) = delete;

    // The times of day and durations as the Times page completes them; its
    // completions are announced as IfrTime, NightBasis, FlightTime and
    // BlockTime.
    CLogTimes timing;
    // The difference of the counter's readings in hundredths and whether
    // both readings can be read (the counter's mode is the input's).
    int counterDifference = 0;
    bool countersValid = true;

    CQuillavenDoc* GetDocument() const { return m_document; }
    // The aircraft of the tail number, or null.
    CAircraft* GetAircraft() const;
    // The flight time, -1 when its field cannot be read.
    int GetFlightTimeMinutes() const { return timing.flightTime.valid ? timing.flightTime.minutes : -1; }
    // The cost input type in force, as the Cost page offers it: 0 while
    // costs are off or for a basis the entry cannot count.
    int GetCostInputType() const
    {
        return costActive ? QvOfferedCostType(costInputType, counterMode != 0, timing.block) : 0;
    }

    using Listener = std::function<void(const QvLogChange&)>;
    void Listen(Listener listener);
    void Changed(QvLogField field, int value = 0, bool opening = false);

private:
    CQuillavenDoc* m_document;
    std::vector<Listener> m_listeners;
};
