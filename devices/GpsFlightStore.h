// Writing what an imported flight brings along (altitude samples and GPS
// fixes) with the flight-log entry made from it.
#pragma once

#include "platform/OleDateTime.h"

class CDeviceImportFlight;
class CLog;
class CQuillavenDoc;

namespace GpsFlightStore {
// Id of the latest entry that began before offBlock (the template of the
// new entry), -1 when there is none.
long FindTemplateEntryId(CQuillavenDoc* document, const COleDateTime& offBlock);

// Writes the flight's altitude rows, and its GPS rows when gpsWanted and
// the settings' GPS data switch is on, with the entry, and their counts,
// all in one savepoint. False (after the error was reported, everything
// of this call rolled back and the counts unchanged) when a row cannot be
// written.
bool StoreFlightData(CQuillavenDoc* document, CLog* entry, const CDeviceImportFlight& flight, bool gpsWanted);
} // namespace GpsFlightStore
