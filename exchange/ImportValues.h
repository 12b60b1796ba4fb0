// Reading the values of an exchange-file item whole: a value is taken as the
// file gives it or refused, never cut or changed. A refusal leaves the
// reason in fault, in the program's language, led by the value's name (a
// text number): not a number, negative, too large, not a date or time, too
// long for its column, missing.
#pragma once

#include "core/xml/KxXMLParser.h"
#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <climits>
#include <cstddef>

// Texts of the logbook's columns and the characters they hold.
constexpr size_t QvMaxTailNumber = 8;
constexpr size_t QvMaxTypeName = 20;
constexpr size_t QvMaxPersonName = 100;
constexpr size_t QvMaxAirfieldName = 50;
constexpr size_t QvMaxIcaoCode = 4;
constexpr size_t QvMaxIataCode = 3;
constexpr size_t QvMaxCountry = 2;
constexpr size_t QvMaxDiscountGroup = 20;
constexpr size_t QvMaxEventText = 100;
constexpr size_t QvMaxFileUuid = 36;

// The name of a value in a message: a text number or a text.
struct QvValueName
{
    QvValueName(int textId);
    QvValueName(const CString& name) : text(name) {}
    CString text;
};

// "<name> is missing." and "<name> could not be stored."
CString QvImportMissing(const QvValueName& name);
CString QvImportNotStored(const QvValueName& name);
// The reason of a text over its column's length; empty when it fits.
CString QvImportTooLong(const QvValueName& name, const CString& text, size_t maxLength);

// An integer; one above maximum (a one-byte column's 255) or beyond the
// 32 bits of int is too large, and the reason gives the bound.
bool QvImportInt(const CString& text, const QvValueName& name, int& out, bool negative, CString& fault,
                 int maximum = INT_MAX);
bool QvImportDouble(const CString& text, const QvValueName& name, double& out, CString& fault);
bool QvImportBool(const CString& text, const QvValueName& name, bool& out, CString& fault);
// A date "yyyy-MM-dd" that exists; an empty text is missing.
bool QvImportDate(const CString& text, const QvValueName& name, COleDateTime& out, CString& fault);
// A time of day "hh:mm" on the given date.
bool QvImportTime(const CString& text, const QvValueName& name, const COleDateTime& date, COleDateTime& out,
                  CString& fault);
// A text that fits its column.
bool QvImportText(const CString& text, const QvValueName& name, size_t maxLength, CString& out, CString& fault);

// The same for an attribute of the element being opened: an absent one
// leaves out as it is when optional and is missing when required.
bool QvImportAttrInt(CKxXMLParser* parser, const char* attribute, const QvValueName& name, int& out, bool negative,
                     bool required, CString& fault, int maximum = INT_MAX);
bool QvImportAttrDouble(CKxXMLParser* parser, const char* attribute, const QvValueName& name, double& out,
                        bool required, CString& fault);
bool QvImportAttrBool(CKxXMLParser* parser, const char* attribute, const QvValueName& name, bool& out, CString& fault);
bool QvImportAttrDate(CKxXMLParser* parser, const char* attribute, const QvValueName& name, COleDateTime& out,
                      CString& fault);
bool QvImportAttrText(CKxXMLParser* parser, const char* attribute, const QvValueName& name, size_t maxLength,
                      CString& out, bool required, CString& fault);

// The same for the text of the element being closed.
bool QvImportTextInt(CKxXMLParser* parser, const QvValueName& name, int& out, bool negative, CString& fault,
                     int maximum = INT_MAX);
bool QvImportTextBool(CKxXMLParser* parser, const QvValueName& name, bool& out, CString& fault);
