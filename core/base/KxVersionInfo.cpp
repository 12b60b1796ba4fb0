/*
 * Hands out version texts that are read on the first call of a getter and kept from then on. Each
 * getter goes through Load, which asks the reader at most once and copies what it filled in; the
 * references returned point to the instance's own members.
 */
#include "core/base/KxVersionInfo.h"

#include "core/base/KxBuildVersion.h"

namespace {
bool ReadBuiltIn(KxVersionResource& resource)
{
    resource.companyName = CString::FromUTF8(QV_COMPANY_NAME);
    resource.legalCopyright = CString::FromUTF8(QV_LEGAL_COPYRIGHT);
    resource.fileVersion = CString::FromUTF8(QV_FILE_VERSION);
    resource.productVersion = CString::FromUTF8(QV_PRODUCT_VERSION);
    return true;
}
} // namespace

CKxVersionInfo::CKxVersionInfo(Reader reader) : m_reader(std::move(reader)) {}

CKxVersionInfo& CKxVersionInfo::GetInstance()
{
    // Built on the first call, and once only even when threads arrive together.
    static CKxVersionInfo instance(ReadBuiltIn);
    return instance;
}

void CKxVersionInfo::Load()
{
    if (m_loaded)
        return;
    // Set first: a failed read is not tried again.
    m_loaded = true;
    KxVersionResource resource;
    // Without a reader, or when it answers false, the texts stay empty.
    if (!m_reader || !m_reader(resource))
        return;
    m_companyName = resource.companyName;
    m_legalCopyright = resource.legalCopyright;
    m_fileVersion = resource.fileVersion;
    m_fileVersion.Replace(" ", "");
    m_fileVersion.Replace(",", ".");
    m_productVersion = resource.productVersion;
}

const CString& CKxVersionInfo::GetCompanyName()
{
    Load();
    return m_companyName;
}

const CString& CKxVersionInfo::GetLegalCopyright()
{
    Load();
    return m_legalCopyright;
}

const CString& CKxVersionInfo::GetFileVersion()
{
    Load();
    return m_fileVersion;
}

const CString& CKxVersionInfo::GetProductVersion()
{
    Load();
    return m_productVersion;
}
