/*
 * Completes the times of one log entry after an edit. A handler measures the gap between the old
 * value and its neighbour; if that gap still equals the taxi offset, the neighbour moves along,
 * otherwise it keeps what it holds. The four time-of-day handlers then pass through
 * UpdateFlightTime or UpdateBlockTime, which recompute the durations and call the callbacks.
 */
#include "editors/LogTimes.h"

int QvMinutesBetween(int from, int to)
{
    // A negative difference means midnight was passed: 1430 to 10 gives -1420 and so 20 minutes.
    // Equal times give 0, not a full day.
    const int d = to - from;
    return d < 0 ? d + 1440 : d;
}

namespace {
int Wrap(int minutes) { return ((minutes % 1440) + 1440) % 1440; }
} // namespace

void CLogTimes::Preset()
{
    if (!times || !block)
        return;
    // With S = 10 and L = 5, type 0 gives 0, 10, 10, 15 and type 1 gives 1430, 0, 0, 5; the block
    // time is 15 in both cases.
    const int s = offsetStart;
    const int l = offsetLanding;
    if (presetType == 0)
    {
        offBlock.Set(0);
        takeOff.Set(s);
        landing.Set(s);
        onBlock.Set(s + l);
    }
    else
    {
        offBlock.Set(Wrap(1440 - s));
        takeOff.Set(0);
        landing.Set(0);
        onBlock.Set(l);
    }
    blockTime.Set(s + l);
}

int CLogTimes::GetFlightDuration() const
{
    if (!times || !takeOff.valid || !landing.valid)
        return 0;
    return QvMinutesBetween(takeOff.minutes, landing.minutes);
}

int CLogTimes::GetBlockDuration() const
{
    if (!block || !offBlock.valid || !onBlock.valid)
        return 0;
    return QvMinutesBetween(offBlock.minutes, onBlock.minutes);
}

void CLogTimes::FollowFlightTime(int minutes)
{
    if (setIfrTime)
        setIfrTime(minutes);
    if (updateNightTime)
        updateNightTime();
}

void CLogTimes::TakeOffChanged(int old)
{
    // A field that holds a refused time keeps it: no completion writes into
    // it until the pilot has typed a valid time there.
    bool offBlockMoved = false;
    if (block && presetType == 1 && offBlock.valid)
    {
        // The off-block time follows when it still stood S before the old take-off.
        if (QvMinutesBetween(offBlock.minutes, old) == offsetStart)
        {
            offBlock.Set(Wrap(takeOff.minutes - offsetStart));
            offBlockMoved = true;
        }
    }
    bool onBlockMoved = false;
    // A landing equal to the old take-off has not been entered on its own yet, so it moves with
    // the take-off.
    if (landing.valid && landing.minutes == old)
        onBlockMoved = SetLandingTime(takeOff.minutes);
    if (offBlockMoved || onBlockMoved)
        UpdateBlockTime();
    UpdateFlightTime();
}

bool CLogTimes::SetLandingTime(int m)
{
    if (!landing.valid || landing.minutes == m)
        return false;
    if (block && onBlock.valid)
    {
        const int d = QvMinutesBetween(landing.minutes, onBlock.minutes);
        if (d == offsetLanding)
        {
            onBlock.Set(Wrap(m + d));
            landing.Set(m);
            return true;
        }
    }
    landing.Set(m);
    return false;
}

void CLogTimes::LandingChanged(int old)
{
    if (block && onBlock.valid)
    {
        if (QvMinutesBetween(old, onBlock.minutes) == offsetLanding)
        {
            onBlock.Set(Wrap(landing.minutes + offsetLanding));
            UpdateBlockTime();
        }
    }
    UpdateFlightTime();
}

void CLogTimes::OffBlockChanged(int old)
{
    if (times && presetType == 0 && takeOff.valid)
    {
        const int d = QvMinutesBetween(old, takeOff.minutes);
        if (d == offsetStart)
        {
            const int t = Wrap(offBlock.minutes + offsetStart);
            // The landing must be compared while takeOff still holds its old value; after
            // takeOff.Set(t) the two would no longer match.
            if (landing.valid && landing.minutes == takeOff.minutes)
                SetLandingTime(t);
            takeOff.Set(t);
            UpdateFlightTime();
        }
    }
    UpdateBlockTime();
}

void CLogTimes::OnBlockChanged() { UpdateBlockTime(); }

void CLogTimes::FlightTimeChanged()
{
    FollowFlightTime(flightTime.minutes);
    if (recomputeCost)
        recomputeCost(2);
}

void CLogTimes::UpdateFlightTime()
{
    if (!takeOff.valid || !landing.valid)
        return;
    const int d = GetFlightDuration();
    // An invalid flight time stays as typed, yet the callbacks below still run with the computed
    // duration.
    if (flightTime.valid)
        flightTime.Set(d);
    // Under EASA rules with block times the IFR time follows the block time.
    if (!block || logType != 0)
        FollowFlightTime(d);
    if (recomputeCost)
        recomputeCost(2);
}

void CLogTimes::UpdateBlockTime()
{
    if (!offBlock.valid || !onBlock.valid)
        return;
    const int e = QvMinutesBetween(offBlock.minutes, onBlock.minutes);
    blockTime.Set(e);
    if (recomputeCost)
        recomputeCost(3);
    // Without take-off and landing the block time also serves as the flight time. The return below
    // keeps FollowFlightTime from running a second time for EASA.
    if (block && !times && flightTime.valid && flightTime.minutes != e)
    {
        flightTime.Set(e);
        FollowFlightTime(e);
        if (recomputeCost)
            recomputeCost(2);
        return;
    }
    if (block && logType == 0)
        FollowFlightTime(e);
}
