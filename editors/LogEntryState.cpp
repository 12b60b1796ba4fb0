/*
 * Connects the entry's time calculations to its listeners: the callbacks of timing become field
 * changes, and Changed hands each change to the listeners before it returns to its caller.
 */
#include "editors/LogEntryState.h"

#include "model/QuillavenDoc.h"

CLogEntryState::CLogEntryState(CQuillavenDoc* document) : m_document(document)
{
    // The callbacks capture this, so they hold only while the object stays at its address; the
    // deleted copy operations see to that.
    timing.setIfrTime = [this](int minutes) { Changed(QvLogField::IfrTime, minutes); };
    timing.updateNightTime = [this] { Changed(QvLogField::NightBasis); };
    timing.recomputeCost = [this](int type) { Changed(type == 3 ? QvLogField::BlockTime : QvLogField::FlightTime); };
}

CAircraft* CLogEntryState::GetAircraft() const
{
    if (tailNumber.empty() || !m_document)
        return nullptr;
    CAircraftData* aircraft = m_document->GetAircraftData();
    const long id = aircraft->FindIdByTailNumber(tailNumber);
    return id < 0 ? nullptr : aircraft->GetById(id);
}

void CLogEntryState::Listen(Listener listener) { m_listeners.push_back(std::move(listener)); }

void CLogEntryState::Changed(QvLogField field, int value, bool opening)
{
    const QvLogChange change{field, value, opening};
    // A listener may announce a change of its own; the list stays as it is.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i](change);
}
