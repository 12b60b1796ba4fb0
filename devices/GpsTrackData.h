// The GPS fixes of one flight-log entry: taking them from a GPX file's
// tracks, and removing them.
#pragma once

#include "devices/GpxImport.h"

class CLog;
class CQuillavenDoc;

namespace GpsTrackData {
// Stores the fixes of the first track that has fixes within the entry's
// time window (block times, else take-off to landing, else the whole
// day) with the entry, in one savepoint. The number of rows stored; 0 with
// the message to show when nothing fits (no track, or the tracks' spans)
// or a row failed (then nothing is kept).
int ImportTracks(CQuillavenDoc* document, CLog* entry, const ImportFlightList& tracks, CString& message);

// Removes the entry's fixes and sets its count to 0, together.
bool DeleteFixes(CQuillavenDoc* document, CLog* entry);

// Writes the entry's fixes as a GPX 1.1 file (with the two airfields as
// waypoints when both have a position); false when it cannot be written.
bool WriteGpx(CQuillavenDoc* document, const CLog* entry, const CString& path);

// Writes the entry as a KML 2.2 document: the airfields as placemarks when
// both have a position, the fixes as a line with altitudes, or without
// fixes a line on the ground between the airfields.
bool WriteKml(CQuillavenDoc* document, const CLog* entry, const CString& path);
} // namespace GpsTrackData
