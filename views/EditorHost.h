// The editors the list views open. Editors live in a folder above the
// views, so the views reach them only through these entries, which the
// editors fill by one registration call from the program's start. An empty
// entry means the editor is not there: the view's command is disabled.
#pragma once

#include "platform/Types.h"

#include <functional>

class wxWindow;
class CQuillavenDoc;
class CLog;
class CAirfield;
class CAircraft;
class CAircraftLog;
class CType;
class CDeviceImportFlight;
class CGpsAirfield;
class CPerson;
class CCost;
class CDbEvent;
class CNote;

struct CQvEditors
{
    // The flight-log editor: mode 0 new entry, 1 new sum entry, 2 change
    // *entry; templateEntry is the entry a new one continues from. Answers
    // wxID_OK after the entry was stored (then *entry is the stored entry).
    std::function<int(wxWindow* parent, int mode, CQuillavenDoc* document, CLog** entry, CLog* templateEntry,
                      CDeviceImportFlight* importedFlight)>
        logEntry;
    // A new aircraft with the tail number as preset: its id, -1 when none
    // was stored.
    std::function<long(wxWindow* parent, CQuillavenDoc* document, const CString& tailNumber)> newAircraft;
    // An airfield: a new one (airfield null) with the text as preset and
    // the airfield of an imported flight (code and position, or null), or
    // the one given; the stored airfield, or null.
    std::function<CAirfield*(wxWindow* parent, CQuillavenDoc* document, CAirfield* airfield, const CString& text,
                             const CGpsAirfield* imported)>
        airfield;
    // The small editors of the person, cost and events-and-notes lists.
    // edit 0 new (*record null), 1 change *record; they answer wxID_OK
    // after storing, *record then being the stored record. The cost editor
    // takes mode 0 new credit, 1 new debit, 2 change, and the person id of
    // the list's pilot tab (-1 for none).
    std::function<int(wxWindow* parent, int edit, CQuillavenDoc* document, CPerson** person)> person;
    std::function<int(wxWindow* parent, int mode, CQuillavenDoc* document, CCost** cost, long personId)> cost;
    std::function<int(wxWindow* parent, int edit, CQuillavenDoc* document, CDbEvent** event)> event;
    std::function<int(wxWindow* parent, int edit, CQuillavenDoc* document, CNote** note)> note;
    // The type editor: a new type (*type null) with the presets (name,
    // registration of the aircraft that asks), or a change of *type.
    std::function<int(wxWindow* parent, CQuillavenDoc* document, CType** type, const CString& name,
                      const CString& registration)>
        type;
    // The aircraft editor: a new aircraft (*aircraft null), or a change.
    std::function<int(wxWindow* parent, CQuillavenDoc* document, CAircraft** aircraft, const CString& tailNumber)>
        aircraft;
    // The aircraft-log editor of the aircraft: a flight entry (new with the
    // template, or a change of *entry), or a dated remark (comment true).
    std::function<int(wxWindow* parent, CQuillavenDoc* document, long aircraftId, CAircraftLog** entry,
                      CAircraftLog* templateEntry, bool comment)>
        aircraftLog;
    // The GPS-data commands of the flight log (GPX export, GPX import,
    // deleting the fixes) showing the entry in the desktop's KML viewer) on the entry;
    // true when the entry changed.
    std::function<bool(wxWindow* parent, int command, CQuillavenDoc* document, CLog* entry)> gpsData;
    // The program's private temporary folder.
    std::function<wxString()> tempFolder;
};

CQvEditors& QvEditors();
