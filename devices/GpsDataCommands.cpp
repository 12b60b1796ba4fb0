// The flight log's GPS-data commands: GPX export, GPX import into the
// selected entry, and deleting its fixes.
#include "core/KxConfig.h"
#include "core/KxXMLParser.h"
#include "devices/DeviceText.h"
#include "devices/DlgGpsLogger.h"
#include "devices/GpsTrackData.h"
#include "model/AppAccess.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "views/EditorHost.h"
#include "views/ViewHost.h"
#include "views/ViewIds.h"

#include <wx/filefn.h>
#include <wx/utils.h>

namespace
{
CString FilterName()
{
    return DeviceText("GPS Austauschformat", "GPS Exchange Format");
}

bool RunGpsData(wxWindow* /*parent*/, int command, CQuillavenDoc* document, CLog* entry)
{
    if (!document || !entry || entry->GetId() == -1)
        return false;
    switch (command)
    {
    case ID_LOG_GPS_EXPORT:
    {
        if (entry->IsSummary())
            return false;
        CString path;
        if (!BrowseForPath(KX_BROWSE_SAVE, "GPX-Export", path, DeviceText("Exportieren", "Export"), FilterName(),
                           "gpx", LogbookFolder(), true))
            return false;
        if (!GpsTrackData::WriteGpx(document, entry, path))
            KxMessageBox(DeviceText("Die Datei kann nicht geschrieben werden:\n", "The file cannot be written:\n") + path,
                         MB_OK | MB_ICONERROR, 0, "GPX-Export");
        return false;
    }
    case ID_LOG_GOOGLE_EARTH:
    {
        if (entry->IsSummary() || !QvEditors().tempFolder)
            return false;
        // The file goes to the folder "kml" of the temporary folder, or the
        // temporary folder itself when that cannot be made.
        wxString folder = QvEditors().tempFolder();
        if (!folder.empty() && folder.Last() == '/')
            folder.RemoveLast();
        const wxString kml = folder + "/kml";
        if (wxDirExists(kml) || wxMkdir(kml, 0700))
            folder = kml;
        const wxString path = wxString::Format("%s/%ld.kml", folder, static_cast<long>(entry->GetId()));
        if (!GpsTrackData::WriteKml(document, entry, path))
        {
            KxMessageBox(DeviceText("Die Datei kann nicht geschrieben werden:\n", "The file cannot be written:\n") + path,
                         MB_OK | MB_ICONERROR, 0, "KML");
            return false;
        }
        if (!wxLaunchDefaultApplication(path))
            KxMessageBox(DeviceText("Die Datei kann nicht geöffnet werden:\n", "The file cannot be opened:\n") + path,
                         MB_OK | MB_ICONERROR, 0, "KML");
        return false;
    }
    case ID_LOG_GPS_IMPORT:
    {
        if (entry->IsSummary() || entry->GetGpsDataCount() != 0)
            return false;
        CString path;
        if (!BrowseForPath(KX_BROWSE_OPEN, "GPX-Import", path, DeviceText("Importieren", "Import"), FilterName(),
                           "gpx", LogbookFolder(), true))
            return false;
        wxBusyCursor wait;
        CGpxImport reader;
        CKxXMLParser parser(&reader);
        parser.SetSkipMarkup(true);
        if (!parser.ParseFile(path))
        {
            CString text = parser.GetErrorText();
            if (text.empty())
                text = DeviceText("Die Datei kann nicht gelesen werden:\n", "The file cannot be read:\n") + path;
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
