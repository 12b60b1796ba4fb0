// Kind 2: the workbook written as an OpenDocument spreadsheet (.ods).
#pragma once

#include "exchange/SpreadsheetMemory.h"

class COpenOfficeDocument : public CMemoryDocument
{
public:
    COpenOfficeDocument() : CMemoryDocument(SPREADSHEET_ODS, 1048576, 1024) {}
    CString GetVersion() override { return "1.2"; }

protected:
    bool Write(const CString& path) override;
};

using COpenOfficeSpreadsheet = CMemorySheet;

// The .ods number style for a format code ("#,##0.00", "dd.mm.yyyy", "[h]:mm").
std::string OdsNumberStyle(const CString& format, const std::string& name);
