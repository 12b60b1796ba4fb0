// The program's version texts: company name, copyright, file version and
// product version. They are fixed when the program is built; the one
// instance hands them out, read once on first use.
#pragma once

#include "platform/Types.h"

#include <functional>

// The version texts as the program carries them; the file version in the
// resource form "1, 4, 0, 12".
struct KxVersionResource
{
    CString companyName;
    CString legalCopyright;
    CString fileVersion;
    CString productVersion;
};

class CKxVersionInfo
{
public:
    // Answers false when there is no version information.
    using Reader = std::function<bool(KxVersionResource&)>;

    // An instance that reads its texts with reader (the program's own one
    // reads the texts built into the program).
    explicit CKxVersionInfo(Reader reader);
    virtual ~CKxVersionInfo() = default;
    CKxVersionInfo(const CKxVersionInfo&) = delete;
    CKxVersionInfo& operator=(const CKxVersionInfo&) = delete;

    static CKxVersionInfo& GetInstance();

    const CString& GetCompanyName();
    const CString& GetLegalCopyright();
    // Blanks removed and "," turned into ".": "1.4.0.12".
    const CString& GetFileVersion();
    const CString& GetProductVersion();

private:
    void Load();

    Reader m_reader;
    bool m_loaded = false;
    CString m_companyName;
    CString m_legalCopyright;
    CString m_fileVersion;
    CString m_productVersion;
};
