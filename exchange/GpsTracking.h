// Client of the GPS tracking web service: its settings (the password only in
// the desktop's secret store), the address of the service, the request for
// the flights of the pilot or the aircraft log of one aircraft, the reply
// that names the data file, and the import of that file.
#pragma once

#include "core/xml/KxXMLParser.h"
#include "platform/OleDateTime.h"
#include "platform/Types.h"

class CImportOptions;
class CKxConfig;
class CKxInternetConnection;
class CQuillavenDoc;
class IKxProgress;
class IKxSecretStore;

// Settings of the service, section "GPS Tracking System".
struct CGpsTrackingSettings
{
    CString Domain;
    CString User;
    CString Password;
    bool Credentials = true;
    int ImportMode = 0;

    // Reads the settings; the password comes from the secret store (an old
    // scrambled "Password" of the configuration is moved there once and
    // deleted). "ImportMode" is read only with an aircraft to ask for.
    void Load(CKxConfig& config, IKxSecretStore& secrets, int aircraftCount);
    // Writes the settings when a run starts: user and password remembered
    // only with Credentials, the password never in the configuration.
    void Save(CKxConfig& config, IKxSecretStore& secrets, int aircraftCount) const;
};

// Splits a "Domain" value (host[:port], with "https://" or "http://" before
// it or not) into the base address of the requests: a bare host is asked
// over HTTPS. False for anything else (paths, queries, user names, other
// schemes, blanks).
bool QvTrackingBaseUrl(const CString& domain, CString& baseUrl);

// The request of the flight log (mode 0) or of the aircraft log of the
// aircraft with that Imei (mode 1); empty for another mode or a bad domain.
CString QvTrackingRequestUrl(const CString& domain, int mode, const CString& user, const CString& password,
                             const CString& imei, const COleDateTime& lastSync);

// The service's reply: root "sledilnik" version "1.0", "transfer" with the
// error code, the format and the data file's address.
class CGpsTrackingSystem : public IKxXMLParserObserver
{
public:
    virtual ~CGpsTrackingSystem() = default;
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;

    bool IsValid() const { return Error == 0 && !Format.empty() && !Url.empty(); }
    // The message of the error code; empty for 0.
    CString GetErrorText() const;
    const CString& GetUrl() const { return Url; }

    CString Version;
    int Error = 0;
    CString Format;
    CString Url;
};

// One run of the service: request, reply, data file, check and import of
// the requested kind, then the time of the last synchronisation (only after
// a committed import). errorText or infoText tell why it ended without an
// import (both empty when the user cancelled).
struct CGpsTrackingRun
{
    CQuillavenDoc* Document = nullptr;
    CKxInternetConnection* Connection = nullptr;
    IKxProgress* Progress = nullptr;
    CImportOptions* Options = nullptr;
    CString Domain, User, Password;
    int ImportMode = 0;
    long AircraftId = -1; // mode 1
    CString ErrorText;
    CString InfoText;

    bool Run();
};
