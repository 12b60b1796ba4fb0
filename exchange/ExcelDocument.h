// Kind 1: the workbook written as an .xlsx file (Office Open XML).
#pragma once

#include "exchange/SpreadsheetMemory.h"

class CExcelDocument : public CMemoryDocument
{
public:
    CExcelDocument() : CMemoryDocument(SPREADSHEET_XLSX, 1048576, 16384) {}
    CString GetVersion() override { return "16.0"; }
    bool IsValidSheetName(const CString& name) const override;

protected:
    bool Write(const CString& path) override;
};

// The sheets of an .xlsx workbook.
using CExcelSpreadsheet = CMemorySheet;
