// The flight log's GPS-data commands: GPX export, GPX import into the
// selected entry, and deleting its fixes.
#include "core/config/KxConfig.h"
#include "core/xml/KxXMLParser.h"
#include "core/text/Translator.h"
#include "devices/DeviceIds.h"
#include "devices/DlgGpsLogger.h"
#include "devices/GpsTrackData.h"
#include "model/AppAccess.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "ui/DesktopOpen.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "views/EditorHost.h"
#include "views/ViewHost.h"
#include "views/ViewIds.h"

#include <wx/filefn.h>
#include <wx/utils.h>

namespace {
// Shared by the export and import dialogs. It is looked up on each call, so the text is translated
// when a dialog needs it and not at program start.
CString FilterName() { return CTranslator::GetText(IDS_DEV_GPS_EXCHANGE_FORMAT); }

bool RunGpsData(wxWindow* /*parent*/, int command, CQuillavenDoc* document, CLog* entry)
{
    // An entry with the id -1 is turned away here, so the commands below can rely on a document
    // and an entry with an id. The exports return false even on success; true can come only from
    // an import that stored something or from DeleteFixes.
    if (!document || !entry || entry->GetId() == -1)
        return false;
    switch (command)
    {
    case ID_LOG_GPS_EXPORT:
    {
        if (entry->IsSummary())
            return false;
        CString path;
        // Leaving the dialog without a path ends the command without a message.
        if (!BrowseForPath(KX_BROWSE_SAVE, "GPX-Export", path, CTranslator::GetText(IDS_DEV_EXPORT), FilterName(),
                           "gpx", LogbookFolder(), true))
            return false;
        if (!GpsTrackData::WriteGpx(document, entry, path))
            KxMessageBox(CTranslator::GetText(IDS_DEV_FILE_CANNOT_BE_WRITTEN) + path, MB_OK | MB_ICONERROR, 0,
                         "GPX-Export");
        return false;
    }
    case ID_LOG_GOOGLE_EARTH:
    {
        // tempFolder is a hook that may not be set, so it is tested before it is called below.
        if (entry->IsSummary() || !QvEditors().tempFolder)
            return false;
        // The file goes to the folder "kml" of the temporary folder, or the
        // temporary folder itself when that cannot be made.
        wxString folder = QvEditors().tempFolder();
        // The slash is put back when the paths are built: "/tmp/" becomes "/tmp", and entry 42
        // goes to "/tmp/kml/42.kml".
        if (!folder.empty() && folder.Last() == '/')
            folder.RemoveLast();
        const wxString kml = folder + "/kml";
        // The mode 0700 gives access to the owner alone. An existing folder is used as it is.
        if (wxDirExists(kml) || wxMkdir(kml, 0700))
            folder = kml;
        // The name comes from the entry's id, so showing the same entry again uses the same path.
        const wxString path = wxString::Format("%s/%ld.kml", folder, static_cast<long>(entry->GetId()));
        if (!GpsTrackData::WriteKml(document, entry, path))
        {
            KxMessageBox(CTranslator::GetText(IDS_DEV_FILE_CANNOT_BE_WRITTEN) + path, MB_OK | MB_ICONERROR, 0, "KML");
            return false;
        }
        if (!QvOpenWithDesktop(path))
            KxMessageBox(CTranslator::GetText(IDS_DEV_FILE_CANNOT_BE_OPENED) + path, MB_OK | MB_ICONERROR, 0, "KML");
        return false;
    }
    case ID_LOG_GPS_IMPORT:
    {
        // Import only fills an entry that has no fixes; existing ones must be deleted first, so
        // two tracks are never mixed.
        if (entry->IsSummary() || entry->GetGpsDataCount() != 0)
            return false;
        CString path;
        if (!BrowseForPath(KX_BROWSE_OPEN, "GPX-Import", path, CTranslator::GetText(IDS_DEV_IMPORT), FilterName(),
                           "gpx", LogbookFolder(), true))
            return false;
        wxBusyCursor wait;
        CGpxImport reader;
        CKxXMLParser parser(&reader);
        parser.SetSkipMarkup(true);
        if (!parser.ParseFile(path))
        {
            // A file that is not well-formed XML is named with the line and
            // what is wrong.
            const CString cannotRead = CTranslator::GetText(IDS_DEV_FILE_CANNOT_BE_READ) + path;
            // There are three cases: no text from the parser gives the general message with the
            // path, malformed XML gives both texts, and any other error shows the parser's text
            // alone.
            CString text = parser.GetErrorText();
            if (text.empty())
                text = cannotRead;
            else if (parser.IsNotWellFormed())
                text = cannotRead + "\n\n" + text;
            KxMessageBox(text, MB_OK | MB_ICONERROR, 0, "GPX-Import");
            return false;
        }
        CString message;
        if (GpsTrackData::ImportTracks(document, entry, reader.GetTracks(), message) > 0)
            return true;
        // Nothing was imported; the reason is shown if ImportTracks gave one, otherwise the
        // command ends silently.
        if (!message.empty())
            KxMessageBox(message, MB_OK | MB_ICONERROR, 0, "GPX-Import");
        return false;
    }
    case ID_LOG_GPS_DELETE:
    {
        if (entry->GetGpsDataCount() <= 0)
            return false;
        CString question = CTranslator::GetText(IDS_DEV_WOULD_YOU_LIKE_TO_DELETE);
        question.Replace("%1", entry->GetDescription());
        // Any answer but Yes leaves the fixes alone.
        if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetText(IDS_DEV_DELETE_GPS_DATA)) !=
            IDYES)
            return false;
        return GpsTrackData::DeleteFixes(document, entry);
    }
    default: return false;
    }
}
} // namespace

// Until this has run, the gpsData hook does not lead to RunGpsData, so it must be called before
// the commands are used.
void QvRegisterGpsDataCommands() { QvEditors().gpsData = &RunGpsData; }
