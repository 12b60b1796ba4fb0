// The times of a flight-log entry as the Times page completes them, apart
// from any window: times of day and durations in minutes, each valid or
// not. When one time changes, the others follow from the taxi offsets of
// the settings (S from off-block to take-off, L from landing to on-block)
// and the durations are recomputed; the Flight and Cost pages hear of it
// through the three callbacks.
#pragma once

#include <functional>

struct QvTime
{
    int minutes = 0;
    bool valid = true;
    void Set(int m)
    {
        minutes = m;
        valid = true;
    }
};

class CLogTimes
{
public:
    // Settings and flags the completion depends on.
    bool times = false; // take-off and landing recorded
    bool block = false; // off-block and on-block recorded
    int presetType = 0; // 0 enter off-block, 1 enter take-off
    int offsetStart = 0; // S
    int offsetLanding = 0; // L
    int logType = 0; // 0 EASA, 1 FAR

    QvTime offBlock, takeOff, landing, onBlock, flightTime, blockTime;

    // The Flight page's IFR time, its night time, and the Cost page (with
    // the cost input type the change concerns: 2 flight time, 3 block time).
    std::function<void(int minutes)> setIfrTime;
    std::function<void()> updateNightTime;
    std::function<void(int costInputType)> recomputeCost;

    // The presets of a new entry typed by hand.
    void Preset();

    // The handlers of a changed field; old is the value it had when it got
    // the focus, the new value is in the field.
    void TakeOffChanged(int old);
    void LandingChanged(int old);
    void OffBlockChanged(int old);
    void OnBlockChanged();
    void FlightTimeChanged();

    // Minutes from take-off to landing (over midnight plus 1440); 0 without
    // those times or with an invalid one. The same for the block times.
    int GetFlightDuration() const;
    int GetBlockDuration() const;

    // Sets the landing time, unless it holds a refused time; true when the
    // on-block time moved with it.
    bool SetLandingTime(int m);
    void UpdateFlightTime();
    void UpdateBlockTime();

private:
    void FollowFlightTime(int minutes);
};

// Minutes from one time of day to the next (plus 1440 when negative).
int QvMinutesBetween(int from, int to);
