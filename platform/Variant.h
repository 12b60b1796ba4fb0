// A tagged value with the variant kinds the database layer delivers.
#pragma once

#include "platform/OleDateTime.h"

#include <wx/string.h>
#include <cstdint>

// The numbers are the type codes of the Windows VARIANT, hence the gaps; keep them when adding a
// kind.
enum KxVarType : unsigned short
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UI1 = 17,
    VT_I8 = 20,
};

// vt tells which member holds the value. The Make functions set both together; code that fills a
// variant by hand must do the same, because nothing checks that a reader picks the matching
// member.
class COleVariant
{
public:
    COleVariant() = default;
    static COleVariant MakeNull()
    {
        // Null is a value of its own, distinct from the empty state of a new variant: IsNull and
        // IsEmpty are never both true.
        COleVariant v;
        v.vt = VT_NULL;
        return v;
    }
    static COleVariant MakeI2(int16_t x)
    {
        COleVariant v;
        v.vt = VT_I2;
        v.iVal = x;
        return v;
    }
    static COleVariant MakeI4(int32_t x)
    {
        COleVariant v;
        v.vt = VT_I4;
        v.lVal = x;
        return v;
    }
    static COleVariant MakeI8(int64_t x)
    {
        COleVariant v;
        v.vt = VT_I8;
        v.llVal = x;
        return v;
    }
    static COleVariant MakeR4(float x)
    {
        COleVariant v;
        v.vt = VT_R4;
        v.fltVal = x;
        return v;
    }
    static COleVariant MakeR8(double x)
    {
        COleVariant v;
        v.vt = VT_R8;
        v.dblVal = x;
        return v;
    }
    // Currency: the amount times 10,000.
    static COleVariant MakeCurrency(int64_t scaled)
    {
        COleVariant v;
        v.vt = VT_CY;
        // Shares llVal with VT_I8, so only vt tells them apart: 12.50 is stored as 125000.
        v.llVal = scaled;
        return v;
    }
    static COleVariant MakeDate(double oleDate)
    {
        COleVariant v;
        v.vt = VT_DATE;
        // Days since 30 December 1899 with the time as a fraction: 2.25 is 1 January 1900, 06:00.
        v.date = oleDate;
        return v;
    }
    static COleVariant MakeBool(bool x)
    {
        COleVariant v;
        v.vt = VT_BOOL;
        v.boolVal = x;
        return v;
    }
    static COleVariant MakeByte(uint8_t x)
    {
        COleVariant v;
        v.vt = VT_UI1;
        v.bVal = x;
        return v;
    }
    static COleVariant MakeText(const wxString& x)
    {
        COleVariant v;
        v.vt = VT_BSTR;
        v.strVal = x;
        return v;
    }

    bool IsNull() const { return vt == VT_NULL; }
    bool IsEmpty() const { return vt == VT_EMPTY; }

    unsigned short vt = VT_EMPTY;
    union
    {
        int16_t iVal;
        int32_t lVal;
        // A union takes one initializer; this one covers the full eight bytes.
        int64_t llVal = 0;
        float fltVal;
        double dblVal;
        double date;
        bool boolVal;
        uint8_t bVal;
    };
    // Kept outside the union because it has a constructor and a destructor.
    wxString strVal;
};
