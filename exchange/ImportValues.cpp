/*
 * Turns the texts of an XML exchange item into numbers, yes/no values, dates, times and texts, or
 * refuses them with a translated reason. The attribute and element-text readers fetch a text from
 * the parser and pass it to the matching reader of plain text, which returns true with out filled
 * or false with fault filled. CKxXMLParser does the parsing; the code here adds the limits and
 * works out the reason for a failure. Nothing is kept between calls.
 */
#include "exchange/ImportValues.h"

#include "core/text/Translator.h"
#include "exchange/ExchangeIds.h"
#include "model/LogCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// The text of a number with "%1" the value's name and "%2" the value.
CString Reason(int textId, const QvValueName& name, const CString& value)
{
    CString text = CTranslator::GetText(textId);
    text.Replace("%1", name.text);
    text.Replace("%2", QvLog::Shown(value));
    return text;
}

// Copies the UTF-8 bytes, so they outlast the buffer that utf8_str gives. A character outside
// ASCII becomes several bytes, none of which passes IsDigit.
std::string Narrow(const CString& text) { return std::string(text.utf8_str()); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Why an integer does not read: digits with a minus where none is allowed
// are negative, digits beyond the range of int too large, anything else no
// number at all.
int IntFault(const std::string& raw, bool negative)
{
    std::string digits = raw;
    // For a text of spaces alone find_first_not_of gives npos, and erase then clears the whole
    // string.
    digits.erase(0, digits.find_first_not_of(' '));
    bool minus = false;
    // One minus is taken off, before or after the digits: "12-" leaves "12", while "--5" leaves
    // "-5" and so counts as no number.
    if (!digits.empty() && digits.front() == '-')
        minus = true, digits.erase(0, 1);
    else if (!digits.empty() && digits.back() == '-')
        minus = true, digits.pop_back();
    // The test for empty is needed because all_of is true for no characters: a lone "-" would
    // otherwise pass as digits.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
        return IDS_XCH_VALUE_NOT_A_NUMBER;
    // "-5" is negative where no minus is allowed. "-99999999999" where one is allowed comes back
    // as too large, and QvImportInt tells from the minus that it lies below the range.
    return minus && !negative ? IDS_XCH_VALUE_NEGATIVE : IDS_XCH_VALUE_TOO_LARGE;
}
} // namespace

QvValueName::QvValueName(int textId) : text(CTranslator::GetText(static_cast<unsigned>(textId))) {}

CString QvImportMissing(const QvValueName& name)
{
    CString text = CTranslator::GetText(IDS_XCH_VALUE_MISSING);
    text.Replace("%1", name.text);
    return text;
}

CString QvImportNotStored(const QvValueName& name)
{
    CString text = CTranslator::GetText(IDS_XCH_VALUE_NOT_STORED);
    text.Replace("%1", name.text);
    return text;
}

CString QvImportTooLong(const QvValueName& name, const CString& text, size_t maxLength)
{
    // Counts characters, not UTF-8 bytes; a text of exactly maxLength still fits.
    if (text.length() <= maxLength)
        return CString();
    CString reason = CTranslator::GetText(IDS_XCH_TEXT_TOO_LONG);
    reason.Replace("%1", name.text);
    reason.Replace("%2", wxString::Format("%zu", maxLength));
    reason.Replace("%3", wxString::Format("%zu", text.length()));
    return reason;
}

bool QvImportInt(const CString& text, const QvValueName& name, int& out, bool negative, CString& fault, int maximum)
{
    const std::string raw = Narrow(text);
    int value = 0;
    int reason = 0;
    if (!CKxXMLParser::ParseInt(raw, value, negative))
        reason = IntFault(raw, negative);
    else if (value > maximum)
        reason = IDS_XCH_VALUE_TOO_LARGE;
    else
    {
        // Written only once the value has parsed and is within maximum, so a refusal leaves the
        // caller's number as it was.
        out = value;
        return true;
    }
    if (reason != IDS_XCH_VALUE_TOO_LARGE)
    {
        fault = Reason(reason, name, text);
        return false;
    }
    // Too large, or below the least int: the reason gives the bound.
    const bool below = raw.find('-') != std::string::npos;
    // Reason fills only %1 and %2, so the bound goes into %3 afterwards. With a maximum of 255,
    // "300" is reported as above 255; "-3000000000" with negative allowed is reported as below
    // INT_MIN.
    fault = Reason(below ? IDS_XCH_VALUE_BELOW : IDS_XCH_VALUE_ABOVE, name, text);
    fault.Replace("%3", wxString::Format("%d", below ? INT_MIN : maximum));
    return false;
}

bool QvImportDouble(const CString& text, const QvValueName& name, double& out, CString& fault)
{
    const std::string raw = Narrow(text);
    if (CKxXMLParser::ParseDouble(raw, out, true))
        return true;
    // A number written whole that no double holds (1e400) is too large.
    char* end = nullptr;
    const double value = std::strtod(raw.c_str(), &end);
    // strtod must have used up the whole text, and the character list keeps out words it also
    // reads, such as "inf" and "nan", which would otherwise look like an overflow. "-1e400" passes
    // and is too large as well, since isinf holds for both signs.
    const bool written = !raw.empty() && end == raw.c_str() + raw.size() &&
                         raw.find_first_not_of("0123456789.eE+-") == std::string::npos;
    fault = Reason(written && std::isinf(value) ? IDS_XCH_VALUE_TOO_LARGE : IDS_XCH_VALUE_NOT_A_NUMBER, name, text);
    return false;
}

bool QvImportBool(const CString& text, const QvValueName& name, bool& out, CString& fault)
{
    if (CKxXMLParser::ParseBool(Narrow(text), out))
        return true;
    fault = Reason(IDS_XCH_VALUE_NOT_YES_OR_NO, name, text);
    return false;
}

bool QvImportDate(const CString& text, const QvValueName& name, COleDateTime& out, CString& fault)
{
    // Caught before parsing so that the reason says missing rather than not a date;
    // QvImportAttrDate relies on this.
    if (text.empty())
    {
        fault = QvImportMissing(name);
        return false;
    }
    COleDateTime date;
    // The parse goes into a local date, and its status is tested too, so out changes only for a
    // valid date.
    if (!CKxXMLParser::ParseDate(Narrow(text), date, "yyyy-MM-dd") || date.GetStatus() != COleDateTime::valid)
    {
        fault = Reason(IDS_XCH_VALUE_NOT_A_DATE, name, text);
        return false;
    }
    out = date;
    return true;
}

bool QvImportTime(const CString& text, const QvValueName& name, const COleDateTime& date, COleDateTime& out,
                  CString& fault)
{
    if (CKxXMLParser::ParseTime(Narrow(text), out, date))
        return true;
    fault = Reason(IDS_XCH_VALUE_NOT_A_TIME, name, text);
    return false;
}

bool QvImportText(const CString& text, const QvValueName& name, size_t maxLength, CString& out, CString& fault)
{
    // Assigned on success too: a text that fits leaves fault empty, replacing whatever it held.
    fault = QvImportTooLong(name, text, maxLength);
    if (!fault.empty())
        return false;
    out = text;
    return true;
}

namespace {
// An attribute the item leaves out is refused only where it is required;
// one it gives is read whole by `read`.
template <class Read>
bool ReadAttribute(CKxXMLParser* parser, const char* attribute, const QvValueName& name, bool required, CString& fault,
                   Read read)
{
    CString text;
    // Only absence is handled here. An attribute given as "" still goes to read, even when it is
    // optional.
    if (!parser->GetAttribute(attribute, text))
    {
        if (required)
            fault = QvImportMissing(name);
        return !required;
    }
    return read(text);
}
} // namespace

bool QvImportAttrInt(CKxXMLParser* parser, const char* attribute, const QvValueName& name, int& out, bool negative,
                     bool required, CString& fault, int maximum)
{
    return ReadAttribute(parser, attribute, name, required, fault,
                         [&](const CString& text) { return QvImportInt(text, name, out, negative, fault, maximum); });
}

bool QvImportAttrDouble(CKxXMLParser* parser, const char* attribute, const QvValueName& name, double& out,
                        bool required, CString& fault)
{
    return ReadAttribute(parser, attribute, name, required, fault,
                         [&](const CString& text) { return QvImportDouble(text, name, out, fault); });
}

bool QvImportAttrBool(CKxXMLParser* parser, const char* attribute, const QvValueName& name, bool& out, CString& fault)
{
    CString text;
    // An absent attribute ends the test at once with true, leaving out and fault untouched.
    return !parser->GetAttribute(attribute, text) || QvImportBool(text, name, out, fault);
}

bool QvImportAttrDate(CKxXMLParser* parser, const char* attribute, const QvValueName& name, COleDateTime& out,
                      CString& fault)
{
    CString text;
    // The result is not looked at: text starts empty, and if it stays so QvImportDate refuses it
    // as missing. A date is therefore required here, without a parameter for it.
    parser->GetAttribute(attribute, text);
    return QvImportDate(text, name, out, fault);
}

bool QvImportAttrText(CKxXMLParser* parser, const char* attribute, const QvValueName& name, size_t maxLength,
                      CString& out, bool required, CString& fault)
{
    CString text;
    // Does not go through ReadAttribute, because a required text given as "" must count as missing
    // too. An optional "" goes on and empties out, whereas an absent optional one leaves out
    // alone.
    if (!parser->GetAttribute(attribute, text) || (required && text.empty()))
    {
        if (required)
            fault = QvImportMissing(name);
        return !required;
    }
    return QvImportText(text, name, maxLength, out, fault);
}

bool QvImportTextInt(CKxXMLParser* parser, const QvValueName& name, int& out, bool negative, CString& fault,
                     int maximum)
{
    CString text;
    // There is no required flag for element text: an empty one goes to QvImportInt like any other.
    parser->GetText(text);
    return QvImportInt(text, name, out, negative, fault, maximum);
}

bool QvImportTextBool(CKxXMLParser* parser, const QvValueName& name, bool& out, CString& fault)
{
    CString text;
    parser->GetText(text);
    return QvImportBool(text, name, out, fault);
}
