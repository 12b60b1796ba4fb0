/*
 * Reads an XML update description into a version and two download blocks, and supplies the date,
 * version and file name helpers used around it. Parse runs the parser with the CKxUpdateInfo as
 * observer; on "setup" or "usb" the parser is handed to that block, which picks up "file" and
 * "exec" itself. IsValid tells afterwards whether everything needed was found. The remaining
 * functions keep no state.
 */
#include "core/internet/KxUpdateInfo.h"

const char* const kUpdateServerDefault = "https://update.quillaven.org/";
const char* const kUpdateDescriptionName = "UpdateInfoQuillaven.xml";

bool CKxUpdateDownloadInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "file")
    {
        // Name and url are required; the result for "sha1" is ignored because a file may come
        // without one.
        if (!parser->GetAttribute("name", m_name) || !parser->GetAttribute("url", m_url))
            return false;
        parser->GetAttribute("sha1", m_checksum);
    }
    else if (name == "exec")
    {
        if (!parser->GetAttribute("name", m_execName))
            return false;
        parser->GetAttribute("param", m_execParam);
    }
    return true;
}

bool CKxUpdateInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "setup" || name == "usb")
    {
        CKxUpdateDownloadInfo& block = name == "setup" ? m_setup : m_usb;
        (name == "setup" ? m_hasSetup : m_hasUsb) = true;
        // From here the block receives the parser's events, so its own OnStartElement sees the
        // nested "file" and "exec".
        parser->SetObserver(&block);
    }
    return true;
}

bool CKxUpdateInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "Version")
        parser->GetText(m_version);
    return true;
}

const CKxUpdateDownloadInfo* CKxUpdateInfo::GetDownloadInfo(int kind) const
{
    if (kind == 0)
        return &m_setup;
    if (kind == 1)
        return &m_usb;
    return nullptr;
}

bool CKxUpdateInfo::IsValid() const
{
    return !m_version.empty() && m_hasSetup && m_hasUsb && m_setup.IsValid() && m_usb.IsValid();
}

bool CKxUpdateInfo::Parse(const CString& text)
{
    // Success here only means that the parser accepted the text; completeness is a separate
    // question for IsValid.
    CKxXMLParser parser(this);
    return parser.ParseString(text);
}

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table directly.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
COleDateTime DayOf(const COleDateTime& t) { return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0); }
} // namespace

COleDateTime CalcNextCheckDate(const COleDateTime& base, int interval, int unit, const COleDateTime& today)
{
    const COleDateTime day = DayOf(today);
    if (!base.IsValid())
        return day;
    COleDateTime next = DayOf(base);
    // A COleDateTime counts days as a double, so 2 weeks simply add 14.
    if (unit == 0 || unit == 1)
        next = COleDateTime(static_cast<double>(next) + static_cast<double>(interval) * (unit == 1 ? 7 : 1));
    else if (unit == 2)
    {
        // Months count from 0 here: 30 November 2023 plus 3 gives 13, thus February 2024; day 30
        // exceeds its 29 days, so the result is 1 March.
        long months = static_cast<long>(next.GetMonth()) - 1 + interval;
        int year = next.GetYear() + static_cast<int>(months / 12);
        int month = static_cast<int>(months % 12) + 1;
        // Division truncates toward zero, so negative counts need rounding down: January minus 2
        // gives -2, thus November of the year before.
        if (months < 0)
        {
            year = next.GetYear() + static_cast<int>((months - 11) / 12);
            month = static_cast<int>(((months % 12) + 12) % 12) + 1;
        }
        int dayOfMonth = next.GetDay();
        if (dayOfMonth > DaysIn(year, month))
        {
            dayOfMonth = 1;
            if (++month > 12)
            {
                month = 1;
                ++year;
            }
        }
        next = COleDateTime(year, month, dayOfMonth, 0, 0, 0);
    }
    if (!next.IsValid() || static_cast<double>(next) < static_cast<double>(day))
        return day;
    return next;
}

// Compares part by part as numbers, so "1.10" is newer than "1.9"; a missing part counts as 0,
// making "1.2" equal to "1.2.0".
int CompareVersions(const CString& described, const CString& program)
{
    CString a = described, b = program;
    auto take = [](CString& text) {
        long value = 0;
        int pos = text.Find('.');
        CString part = pos <= 0 ? text : text.Left(static_cast<size_t>(pos));
        text = pos <= 0 ? CString() : text.Mid(static_cast<size_t>(pos) + 1);
        for (wxChar c : part)
        {
            // The limit stops before a further digit could overflow a 32-bit long. A non-digit
            // also ends the number: "3b2" counts as 3.
            if (c < '0' || c > '9' || value > 100000000)
                break;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    while (!a.empty() || !b.empty())
    {
        const long x = take(a), y = take(b);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

bool IsPlainFileName(const CString& name)
{
    if (name.empty() || name == "." || name == ".." || name.Contains("/") || name.Contains("\\"))
        return false;
    for (wxChar c : name)
        if (c < 32)
            return false;
    return true;
}

CString PlainFileNameOfUrl(const CString& url)
{
    // Query and fragment go first, since they may contain slashes: "dir/a.zip?p=x/y" gives
    // "a.zip".
    CString path = url.BeforeFirst('?').BeforeFirst('#');
    const CString name = path.AfterLast('/');
    return IsPlainFileName(name) ? name : CString();
}
