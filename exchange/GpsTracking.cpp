/*
 * Asks a web service for new flights or for one aircraft's log entries and imports the answer into
 * the document. Run drives it: it connects, builds the request address from the settings and the
 * last synchronisation time, and downloads a small XML reply. CGpsTrackingSystem reads that reply
 * as the parser's observer and yields the address of the data file, which Run downloads, counts
 * and imports. The synchronisation time moves forward only after a successful import, so a failed
 * run asks for the same entries again. The settings are loaded and saved apart from this.
 */
#include "exchange/GpsTracking.h"

#include "core/config/KxConfig.h"
#include "core/internet/KxDigest.h"
#include "core/internet/KxInternet.h"
#include "core/base/KxProgress.h"
#include "core/secrets/KxSecretStore.h"
#include "core/internet/KxWebText.h"
#include "core/StringIds.h"
#include "core/text/Translator.h"
#include "exchange/ExchangeIds.h"
#include "exchange/ImportInfo.h"
#include "model/QuillavenDoc.h"
#include "platform/Ansi.h"

namespace {
// Load and Save both use this section name; changing it would leave settings already stored
// unread.
const char* const kSection = "GPS Tracking System";
// The data file may not be larger than this.
constexpr long long kMaxDataFile = 64LL * 1024 * 1024;

// ASCII only: a slash, an at sign, a blank or an underscore makes QvTrackingBaseUrl refuse the
// whole name.
bool IsHostChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
} // namespace

void CGpsTrackingSettings::Load(CKxConfig& config, IKxSecretStore& secrets, int aircraftCount)
{
    Domain = config.GetString(kSection, "Domain", CString());
    Credentials = config.GetBool(kSection, "Credentials", true);
    User = config.GetString(kSection, "User", CString());
    // Set by the safe when the password entry of the configuration is to go; the entry is deleted
    // only after Load has handed the password over.
    bool removeOld = false;
    CKxPasswordSafe safe(secrets);
    Password = safe.Load(config.GetString(kSection, "Password", CString()), removeOld);
    if (removeOld)
        config.DeleteValue(kSection, "Password");
    // Without an aircraft mode 1 has nothing to ask for, so a stored 1 is read as 0.
    ImportMode = aircraftCount < 1 ? 0 : config.GetInt(kSection, "ImportMode", 0);
}

void CGpsTrackingSettings::Save(CKxConfig& config, IKxSecretStore& secrets, int aircraftCount) const
{
    config.SetBool(kSection, "Credentials", Credentials);
    if (Credentials)
        config.SetString(kSection, "User", User);
    else
        config.DeleteValue(kSection, "User");
    // The password lives in the secret store only.
    config.DeleteValue(kSection, "Password");
    // Called with Credentials false as well, so that the store also learns when the password is
    // not to be kept.
    CKxPasswordSafe(secrets).Save(Password, Credentials);
    // With no aircraft, Load forced the mode to 0; skipping the write keeps the mode chosen
    // earlier.
    if (aircraftCount > 0)
        config.SetInt(kSection, "ImportMode", ImportMode);
}

bool QvTrackingBaseUrl(const CString& domain, CString& baseUrl)
{
    CString host = domain;
    host.Trim(true).Trim(false);
    CString scheme = "https";
    if (host.Lower().StartsWith("https://"))
        host.Remove(0, 8);
    else if (host.Lower().StartsWith("http://"))
    {
        scheme = "http";
        host.Remove(0, 7);
    }
    // host[:port]: letters, digits, points and hyphens, a port of digits.
    const int colon = host.Find(':');
    // For "abc:8080" the colon is at 3, giving the name "abc" and the port "8080". A second colon
    // or a path after the port ends up in port and fails the digit test below.
    CString name = colon == wxNOT_FOUND ? host : host.Left(colon);
    CString port = colon == wxNOT_FOUND ? CString() : host.Mid(colon + 1);
    if (name.empty() || name.StartsWith(".") || name.StartsWith("-"))
        return false;
    for (wxUniChar c : name)
        if (!IsHostChar(c))
            return false;
    if (colon != wxNOT_FOUND)
    {
        // A colon with nothing after it is refused, not taken as the default port.
        if (port.empty() || port.length() > 5)
            return false;
        for (wxUniChar c : port)
            if (c < '0' || c > '9')
                return false;
    }
    baseUrl = scheme + "://" + host;
    return true;
}

CString QvTrackingRequestUrl(const CString& domain, int mode, const CString& user, const CString& password,
                             const CString& imei, const COleDateTime& lastSync)
{
    CString base;
    if (!QvTrackingBaseUrl(domain, base) || (mode != 0 && mode != 1))
        return CString();
    // Unix seconds of the last synchronisation; "0" when there has been none, which puts no lower
    // limit on the time.
    const CString lastModified =
        lastSync.GetStatus() == COleDateTime::valid
            ? CString(wxString::Format("%lld", static_cast<long long>(lastSync.GetAsUnixSeconds())))
            : CString("0");
    // The request carries the hash of the password, not the password itself.
    const CString p = wxString::FromUTF8(PasswordLoginHash(password));
    if (mode == 0)
        return base + "/quillaven.php?u=" + UrlEncode(user) + "&p=" + p + "&last_modified=" + lastModified;
    return base + "/rostavel.php?u=" + UrlEncode(user) + "&p=" + p + "&imei=" + UrlEncode(imei) +
           "&last_modified=" + lastModified;
}

bool CGpsTrackingSystem::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "sledilnik")
        return parser->GetAttribute("version", Version) && Version == "1.0";
    if (name == "transfer")
    {
        if (!parser->GetAttributeInt("error", Error, false))
            return false;
        // The format is demanded only of a success reply. An error reply may lack it and must
        // still parse, so that GetErrorText can name the error.
        if (Error == 0)
            return parser->GetAttribute("format", Format) && !Format.empty();
    }
    return true;
}

bool CGpsTrackingSystem::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    // The element's text is complete only at its end tag. After an error Url stays empty.
    if (name == "transfer" && Error == 0)
        parser->GetText(Url);
    return true;
}

CString CGpsTrackingSystem::GetErrorText() const
{
    switch (Error)
    {
    // Also the result when the reply had no "transfer" element, because Error starts at 0; Run
    // then shows a general message instead.
    case 0: return CString();
    case 1: return CTranslator::GetText(IDS_XCH_AUTHENTICATION_DATA_MISSING);
    case 2: return CTranslator::GetText(IDS_XCH_PASSWORD_IS_NOT_CORRECT);
    case 3: return CTranslator::GetText(IDS_XCH_IMEI_MISSING);
    case 4: return CTranslator::GetText(IDS_XCH_IMEI_DOES_NOT_EXIST);
    case 5: return CTranslator::GetText(IDS_XCH_USER_DOES_NOT_EXIST);
    default: return CTranslator::GetText(IDS_XCH_UNKNOWN_ERROR) + " " + wxString::Format("%d", Error);
    }
}

// Document, Connection and Options must be set; Progress may be null. Returns true only when
// entries were imported and the new synchronisation time was stored.
bool CGpsTrackingRun::Run()
{
    ErrorText.clear();
    InfoText.clear();
    if (Progress)
        Progress->SetStatus(CTranslator::GetText(IDS_READING_DATA), 0);
    // Remembered so that a connection that was already open before the run is left open at the
    // end.
    const bool wasConnected = Connection->IsConnected();
    if (!wasConnected)
    {
        const int answer = Connection->Connect(Progress);
        if (answer != 0)
        {
            // Only answer 2 carries an error text; any other nonzero answer ends the run without a
            // message.
            if (answer == 2)
                ErrorText = Connection->GetErrorText();
            return false;
        }
    }

    COleDateTime lastSync = COleDateTime::Null();
    CString imei;
    CAircraft* aircraft = nullptr;
    // Mode 0 keeps one time for the whole document, mode 1 one per aircraft. The assignment in the
    // condition is intended: an unknown AircraftId leaves aircraft null.
    if (ImportMode == 0)
        lastSync = Document->GetSettings()->GetLastSync();
    else if ((aircraft = static_cast<CAircraft*>(Document->GetAircraftData()->GetById(AircraftId))))
    {
        lastSync = aircraft->GetLastSync();
        imei = aircraft->GetImei();
    }
    std::string data;
    bool ok = false;
    const CString url = QvTrackingRequestUrl(Domain, ImportMode, User, Password, imei, lastSync);
    CString reply;
    // Tested before any download: an empty address means a bad domain or mode, and without an
    // aircraft there is no IMEI to send.
    if (url.empty() || (ImportMode == 1 && !aircraft))
        ErrorText = CTranslator::GetText(IDS_XCH_GPS_TRACKING_SYSTEM_DOES_NOT);
    else if (!Connection->DownloadText(url, reply, Progress, kMaxDataFile))
        ErrorText = Connection->GetErrorText();
    else
    {
        if (Progress)
            Progress->SetPos(10);
        CGpsTrackingSystem answer;
        CKxXMLParser parser(&answer);
        CString dataText;
        if (!parser.ParseBytes(KxToAnsi(reply)))
            ErrorText = CTranslator::GetText(IDS_XCH_GPS_TRACKING_SYSTEM_DOES_NOT);
        else if (!answer.IsValid())
        {
            // The service's own error comes first. Its text is empty for code 0, which means the
            // reply reported success but lacked the format or the address.
            ErrorText = answer.GetErrorText();
            if (ErrorText.empty())
                ErrorText = CTranslator::GetText(IDS_XCH_INFORMATION_FROM_GPS_TRACKING_SYSTEM);
        }
        // The data file is fetched with the progress too, so that Cancel ends
        // a service that keeps us waiting.
        else if (!Connection->DownloadText(answer.GetUrl(), dataText, Progress, kMaxDataFile))
        {
            // A cancel is no failure to report.
            if (!Progress || Progress->IsRunning())
            {
                ErrorText = CTranslator::GetText(IDS_XCH_FLIGHTS_COULD_NOT_BE_DOWNLOADED);
                if (!Connection->GetErrorText().empty())
                    ErrorText << "\n\n" << Connection->GetErrorText();
            }
        }
        else
        {
            // The bytes as the service sent them: the declaration names the
            // encoding.
            data = KxToAnsi(dataText);
            ok = true;
        }
    }
    if (!wasConnected && Connection->IsModemConnection())
        Connection->Disconnect(Progress);
    if (!ok)
        return false;
    if (Progress)
        Progress->SetRange(20, 100, true);

    // A first pass without a document, only to check the file and count its entries before
    // anything is imported.
    CQuillavenImportInfo check(0, nullptr, nullptr);
    if (!check.ParseBytes(data, ErrorText))
        return false;
    const int kind = ImportMode == 0 ? KindLog : KindAircraftLog;
    const int count = check.GetCount(kind);
    // Nothing new is information, not an error, and the synchronisation time stays as it was.
    if (count < 1)
    {
        InfoText = CTranslator::GetText(IDS_XCH_ARE_NO_NEW_FLIGHTS);
        return false;
    }
    *Options = CImportOptions(kind == KindLog, kind == KindAircraftLog, false, false, false, false, false, false, false,
                              count);
    // Filled by the import and stored below as the starting point of the next request.
    COleDateTime modified;
    if (!QvImportExchange(Document, data, false, Options, Progress, ErrorText, &modified))
        return false;
    // Committed: the next request asks from the file's time on.
    if (ImportMode == 0)
    {
        Document->GetSettings()->SetLastSync(&modified);
        if (!Document->GetSettings()->Save(Document->GetConnection()))
            return false;
    }
    else if (auto* stored = static_cast<CAircraft*>(Document->GetAircraftData()->GetById(AircraftId)))
    {
        // The aircraft is looked up again by its id because the import has run since the first
        // lookup.
        stored->SetLastSync(&modified);
        if (!Document->GetAircraftData()->Update(stored))
            return false;
    }
    return true;
}
