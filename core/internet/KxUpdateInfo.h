// The update description "UpdateInfoQuillaven.xml" and the schedule of the
// automatic update check.
#pragma once

#include "core/xml/KxXMLParser.h"
#include "platform/OleDateTime.h"
#include "platform/Types.h"

// The server's default base address; the configuration's "Internet Update"
// / "Server" overrides it.
extern const char* const kUpdateServerDefault;
extern const char* const kUpdateDescriptionName;

class CKxUpdateDownloadInfo : public IKxXMLParserObserver
{
public:
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    const CString& GetName() const { return m_name; }
    const CString& GetUrl() const { return m_url; }
    const CString& GetExecName() const { return m_execName; }
    const CString& GetExecParam() const { return m_execParam; }
    // Optional attribute "sha1" of "file": the download's SHA-1 digest in hex.
    const CString& GetChecksum() const { return m_checksum; }
    bool IsValid() const { return !m_name.empty() && !m_url.empty() && !m_execName.empty(); }

private:
    CString m_name, m_url, m_execName, m_execParam, m_checksum;
};

class CKxUpdateInfo : public IKxXMLParserObserver
{
public:
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    const CString& GetVersion() const { return m_version; }
    // 0 the "setup" block, 1 the "usb" block, else null.
    const CKxUpdateDownloadInfo* GetDownloadInfo(int kind) const;
    bool IsValid() const;
    bool Parse(const CString& text);

private:
    CString m_version;
    CKxUpdateDownloadInfo m_setup, m_usb;
    bool m_hasSetup = false, m_hasUsb = false;
};

// Next check day (unit 0 days, 1 weeks, 2 months), never before today.
COleDateTime CalcNextCheckDate(const COleDateTime& base, int interval, int unit, const COleDateTime& today);
// > 0 when the described version is newer than the program's, 0 when equal.
int CompareVersions(const CString& described, const CString& program);
// The last path component of an address, when it is a plain file name
// (no folder, no "..", no control characters); else empty.
CString PlainFileNameOfUrl(const CString& url);
// Whether a name taken from the description is a plain file name.
bool IsPlainFileName(const CString& name);
