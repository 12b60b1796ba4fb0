// The flight log's GPS-data commands: GPX export, GPX import into the
// selected entry, and deleting its fixes.
#include "core/KxConfig.h"
#include "core/KxXMLParser.h"
#include "devices/DeviceText.h"
#include "devices/DlgGpsLogger.h"
#include "devices/GpsTrackData.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"

#include <wx/filedlg.h>
#include <wx/utils.h>

namespace
{
CString Filter()
{
    return DeviceText("GPS Austauschformat", "GPS Exchange Format") + " (*.gpx)|*.gpx";
}

bool RunGpsData(wxWindow* parent, int command, CQuillavenDoc* document, CLog* entry)
{
    if (!document || !entry || entry->GetId() == -1)
        return false;
    switch (command)
    {
    case ID_LOG_GPS_EXPORT:
    {
        if (entry->IsSummary())
            return false;
        wxFileDialog dialog(parent, DeviceText("Exportieren", "Export"), wxString(), wxString(), Filter(),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        if (!GpsTrackData::WriteGpx(document, entry, dialog.GetPath()))
            KxMessageBox(DeviceText("Die Datei kann nicht geschrieben werden:\n", "The file cannot be written:\n") +
                             dialog.GetPath(),
                         MB_OK | MB_ICONERROR, 0, "GPX-Export");
        return false;
    }
    case ID_LOG_GPS_IMPORT:
    {
        if (entry->IsSummary() || entry->GetGpsDataCount() != 0)
            return false;
        wxFileDialog dialog(parent, DeviceText("Importieren", "Import"), wxString(), wxString(), Filter(),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        wxBusyCursor wait;
        CGpxImport reader;
        CKxXMLParser parser(&reader);
        if (!parser.ParseFile(dialog.GetPath()))
        {
            CString text = parser.GetErrorText();
            if (text.empty())
                text = DeviceText("Die Datei kann nicht gelesen werden:\n", "The file cannot be read:\n") + dialog.GetPath();
            KxMessageBox(text, MB_OK | MB_ICONERROR, 0, "GPX-Import");
            return false;
        }
        CString message;
        if (GpsTrackData::ImportTracks(document, entry, reader.GetTracks(), message) > 0)
            return true;
        if (!message.empty())
            KxMessageBox(message, MB_OK | MB_ICONERROR, 0, "GPX-Import");
        return false;
    }
    case ID_LOG_GPS_DELETE:
    {
        if (entry->GetGpsDataCount() <= 0)
            return false;
        CString question = DeviceText("Möchten Sie die GPS Daten des Fluges '%1' löschen?",
                                "Would you like to delete the GPS date of the flight '%1'?");
        question.Replace("%1", entry->GetDescription());
        if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, DeviceText("GPS Daten löschen", "Delete GPS data")) !=
            IDYES)
            return false;
        return GpsTrackData::DeleteFixes(document, entry);
    }
    default: return false;
    }
}
} // namespace

void QvRegisterGpsDataCommands()
{
    QvEditors().gpsData = &RunGpsData;
}
