/*
 * Fetches public web pages about an airfield and turns them into a name, a position and texts for
 * runways, communications and fuel. LookUpAirfield walks a country's source list, builds an
 * address, downloads the page and passes it to ReadAirfieldPage. That function strips and cuts the
 * page, then runs the reader for the source as observer of an XML parser. The readers are small
 * state machines: the end of an element delivers its text, and member numbers remember which label
 * or heading came before. A reader's data reaches the caller's record only after the parse
 * succeeded and gave a position. The base addresses are shared state behind a mutex.
 */
#include "airfields/AirfieldWebInfo.h"

#include "airfields/AirfieldIds.h"
#include "airfields/Countrys.h"
#include "core/text/KxFormat.h"
#include "core/internet/KxInternet.h"
#include "core/base/KxProgress.h"
#include "core/internet/KxWebText.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"

#include <wx/uri.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <map>
#include <mutex>

namespace {
// Two characters, a backslash and a bar. Code that steps over a mark therefore adds 2 to its
// position.
const wxString kBreak = "\\|"; // where the page had a line-break tag
const wxString kCrLf = "\r\n";

// The break goes before a new piece and not after it, so the text never ends in a break of its own
// and later cells can be added to the last line.
void AppendLine(CString& target, const CString& piece)
{
    if (!target.empty())
        target += kCrLf;
    target += piece;
}

CString Trimmed(const CString& text)
{
    // Works on a copy because Trim changes the string it is called on.
    CString t = text;
    t.Trim(true).Trim(false);
    return t;
}

CString UpToBreak(const CString& text)
{
    // Text without a mark comes back whole.
    const int pos = text.Find(kBreak);
    return pos == wxNOT_FOUND ? text : text.Left(static_cast<size_t>(pos));
}

// The pieces between the marks, each trimmed, joined with ", ".
CString JoinPieces(const CString& text)
{
    // With marks between them, "118.5" and "119.9" become "118.5, 119.9". Empty pieces are kept,
    // so two marks in a row leave ", , " in the result; an empty text stays empty.
    CString out;
    CString rest = text;
    bool first = true;
    for (;;)
    {
        const int pos = rest.Find(kBreak);
        const CString piece = Trimmed(pos == wxNOT_FOUND ? rest : rest.Left(static_cast<size_t>(pos)));
        if (!first)
            out += ", ";
        out += piece;
        first = false;
        if (pos == wxNOT_FOUND)
            break;
        rest = rest.Mid(static_cast<size_t>(pos) + 2);
    }
    return out;
}

// The separator is a parameter because the sources differ: the readers of sources 1, 2 and 5 pass
// a point, source 4 a comma and source 6 the result of GetDecimalSeparator().
bool ParsePosition(const CString& text, bool latitude, wchar_t separator, double& value)
{
    return ParseCoordinate(text, latitude ? 2 : 3, &value, separator);
}

// One pass is not enough, since a replacement can form a new match: four blanks become two, and
// only the next pass makes them one. The replacement must not contain the searched text, or the
// loop would not end.
void ReplaceUntilGone(CString& text, const CString& from, const CString& to)
{
    while (text.Find(from) != wxNOT_FOUND)
        if (text.Replace(from, to) == 0)
            break;
}

void CollapseBlanks(CString& text) { ReplaceUntilGone(text, "  ", " "); }

// The cleaning of the runway and frequency cells of source 5.
void CleanAviatorText(CString& text, bool fuel)
{
    // Line feeds of the page source go first. Done after the marks have become CR LF, this would
    // tear those line ends apart.
    text.Replace("\n", "");
    if (!fuel)
        text.Replace(";", "");
    text.Replace("\t", " ");
    if (fuel)
    {
        // Blanks are collapsed before the search so that two marks with several blanks between
        // them also match. The fuel text ends at the first such empty line.
        CollapseBlanks(text);
        const int cut = text.Find(kBreak + " " + kBreak);
        if (cut != wxNOT_FOUND)
            text = text.Left(static_cast<size_t>(cut));
    }
    // The marks may be turned into line ends only now, because the cut above still searches for
    // them.
    text.Replace(kBreak, kCrLf);
    if (fuel)
        text.Replace(" ,", ",");
    // Repeats until a whole round changes nothing, since one step can create work for an earlier
    // one. In "a ,\r\n" the first round removes the comma, which leaves "a \r\n", and the second
    // round removes the blank. The replacements only shorten the text, so the loop ends.
    for (;;)
    {
        const CString before = text;
        ReplaceUntilGone(text, " " + kCrLf, kCrLf);
        ReplaceUntilGone(text, "," + kCrLf, kCrLf);
        ReplaceUntilGone(text, kCrLf + " ", kCrLf);
        ReplaceUntilGone(text, "  ", " ");
        if (text == before)
            break;
    }
}

// Guards the map of base addresses. Bases() hands out a reference without locking, so a caller
// must hold this lock for as long as it uses the map or an iterator into it.
std::mutex g_basesLock;
std::map<int, CString>& Bases()
{
    // Filled with the defaults on the first call; later changes through SetAirfieldSourceBase stay
    // until the program ends.
    static std::map<int, CString> bases = {
        {1, "http://worldaerodata.com"},  {2, "http://www.airnav.com"},      {4, "http://www.eddh.de"},
        {5, "http://www.flugplatz.aero"}, {6, "http://www.fallingrain.com"},
    };
    return bases;
}

CString HostOf(const CString& base)
{
    // An address in which wxURI finds no server is shown as it stands, so an odd configured base
    // still names itself in the messages.
    const wxURI uri(base);
    return uri.GetServer().empty() ? base : uri.GetServer();
}

// Reasons are collected one to a line, with no break before the first. An empty host leaves out
// the "host: " prefix, for reasons that belong to no single source.
void AddReason(CAirfieldWebInfo& info, const CString& host, CString reason)
{
    reason.Trim(true).Trim(false);
    if (!info.ErrorText.empty())
        info.ErrorText += "\n";
    info.ErrorText += host.empty() ? reason : host + ": " + reason;
}

// Accepts ASCII digits only and refuses an empty text, so a missing id does not pass as a number.
bool IsDigits(const CString& text)
{
    if (text.empty())
        return false;
    for (wxChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

// Result records.

bool CAirfieldInfoBase::HasPosition() const { return std::fabs(Latitude) >= 1e-8 || std::fabs(Longitude) >= 1e-8; }

void CAirfieldInfoBase::Clear()
{
    Name.clear();
    Runways.clear();
    Communications.clear();
    Fuel.clear();
    Latitude = Longitude = 0;
}

// Copies what a page yields and nothing else. Called on a CAirfieldWebInfo, it leaves the airfield
// code, error text, country and source host as they are.
void CAirfieldInfoBase::Assign(const CAirfieldInfoBase& other)
{
    Name = other.Name;
    Latitude = other.Latitude;
    Longitude = other.Longitude;
    Runways = other.Runways;
    Communications = other.Communications;
    Fuel = other.Fuel;
}

// The country table is kept as a plain pointer and not owned, so it must outlive the look-ups made
// with this record. It may be null; a successful look-up then leaves Country null.
CAirfieldWebInfo::CAirfieldWebInfo(const CCountrys* countrys, const CString& icao) : Countrys(countrys), m_icao(icao) {}

// Data and country belong to the old code, so they are dropped together with it.
void CAirfieldWebInfo::SetIcao(const CString& icao)
{
    m_icao = icao;
    Clear();
    Country = nullptr;
}

CString CAirfieldWebInfo::GetFormattedName(int maxLength) const
{
    CString name = Name.Lower();
    // Makes sure of small umlauts whatever Lower() did with them, so that only the loop below
    // decides which letters are capitals.
    name.Replace(wxString::FromUTF8("Ä"), wxString::FromUTF8("ä"));
    name.Replace(wxString::FromUTF8("Ö"), wxString::FromUTF8("ö"));
    name.Replace(wxString::FromUTF8("Ü"), wxString::FromUTF8("ü"));
    // A word starts at the beginning, after a hyphen or after a blank: "BAD NEUSTADT-SAALE"
    // becomes "Bad Neustadt-Saale".
    for (size_t i = 0; i < name.length(); ++i)
        if (i == 0 || name[i - 1] == '-' || name[i - 1] == ' ')
            name[i] = wxString(name[i]).Upper()[0];
    name = Trimmed(name);
    if (maxLength > 0 && static_cast<size_t>(maxLength) < name.length())
    {
        // The cut can fall just behind a word, so the end is trimmed again: "Bad Neustadt" cut to
        // 4 gives "Bad ", and then "Bad". The result can thus be shorter than maxLength.
        name = name.Left(static_cast<size_t>(maxLength));
        name.Trim(true);
    }
    return name;
}

CString CAirfieldWebInfo::BuildNote(bool withRunways, bool withCommunications, bool withFuel) const
{
    // A section counts only if it is both wanted and filled. The headings below depend on these
    // combined values, so a section that stands alone gets no heading.
    const bool runways = withRunways && !Runways.empty();
    const bool communications = withCommunications && !Communications.empty();
    const bool fuel = withFuel && !Fuel.empty();
    CString note;
    if (runways)
    {
        if (communications || fuel)
            note += "Runways\r\n";
        note += Runways;
    }
    if (communications)
    {
        if (!note.empty())
            note += "\r\n\r\n";
        if (runways || fuel)
            note += "Communications\r\n";
        note += Communications;
    }
    if (fuel)
    {
        if (!note.empty())
            note += "\r\n\r\n";
        if (runways || communications)
            note += "Fuel\r\n";
        note += Fuel;
    }
    // This asks for the wishes and not for the filled sections. If a section was wanted but the
    // page gave no text for it, the note still names the source.
    if ((withRunways || withCommunications || withFuel) && !SourceHost.empty())
    {
        if (!note.empty())
            note += "\r\n\r\n";
        note += QvChosenText(IDS_AF_SOURCE) + " " + SourceHost;
    }
    return note;
}

// Addresses.

CString AirfieldSourceBase(int source)
{
    // Returns a copy made under the lock, so the caller can use it while another thread changes
    // the map. An unknown number gives an empty text.
    std::lock_guard<std::mutex> guard(g_basesLock);
    auto it = Bases().find(source);
    return it == Bases().end() ? CString() : it->second;
}

void SetAirfieldSourceBase(int source, const CString& base)
{
    std::lock_guard<std::mutex> guard(g_basesLock);
    CString b = base;
    // Trailing slashes are removed because the address builders append paths that begin with "/".
    while (b.EndsWith("/"))
        b.RemoveLast();
    // Replaces the entry of a known source or adds one for a new number.
    Bases()[source] = b;
}

CString AirfieldPageUrl(int source, const CString& icao)
{
    const CString code = UrlEncode(icao);
    switch (source)
    {
    // This site's address leaves out a leading K: "KJFK" leads to "/airport/JFK", while "EDDF" is
    // used whole.
    case 2: return AirfieldSourceBase(2) + "/airport/" + (icao.StartsWith("K") ? UrlEncode(icao.Mid(1)) : code);
    case 4: return AirfieldSourceBase(4) + "/info/landeinfo-ergebnis.php?eicao=" + code;
    // The whole address is put in lower case, base included: "EDKA" ends in "/airport/1edka.htm".
    case 5: return (AirfieldSourceBase(5) + "/airport/1" + code + ".htm").Lower();
    case 6: return AirfieldSourceBase(6) + "/icao/" + UrlEncode(icao.Upper()) + ".html";
    // Source 1 also ends here. Its airfield address needs an id that must first be found on the
    // country page.
    default: return CString();
    }
}

CString WorldaerodataCountryUrl(const CString& pageName)
{
    return AirfieldSourceBase(1) + "/countries/" + UrlEncode(pageName) + ".php";
}

CString WorldaerodataAirfieldUrl(const CString& id)
{
    return IsDigits(id) ? AirfieldSourceBase(1) + "/wad.cgi?id=" + id : CString();
}

CString FindWorldaerodataAirfieldUrl(const CString& countryPage, const CString& icao)
{
    if (icao.empty())
        return CString();
    // The search relies on the link standing before the code it belongs to. It finds the first
    // mention of the code and then goes back to the nearest "?id=" in front of it.
    const int at = countryPage.Find(icao);
    if (at == wxNOT_FOUND)
        return CString();
    const CString before = countryPage.Left(static_cast<size_t>(at));
    const size_t idPos = before.rfind("?id=");
    if (idPos == wxString::npos)
        return CString();
    // Skips the 4 characters of "?id="; the id runs up to the quote that closes the attribute.
    const CString rest = countryPage.Mid(idPos + 4);
    const int quote = rest.Find('"');
    if (quote == wxNOT_FOUND)
        return CString();
    // Only digits make an id: anything else from the page stays out of the address.
    return WorldaerodataAirfieldUrl(rest.Left(static_cast<size_t>(quote)));
}

void RemoveScriptsAndComments(CString& page)
{
    // The search runs on a folded copy while the output is taken from the original, which keeps
    // its case. Both must have the same length, as positions found in one are used in the other.
    const std::wstring s = page.ToStdWstring();
    // Markup is searched without regard to case; only ASCII letters fold,
    // so positions stay the same.
    std::wstring folded = s;
    for (wchar_t& c : folded)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    std::wstring out;
    out.reserve(s.size());
    size_t at = 0;
    while (at < s.size())
    {
        const size_t script = folded.find(L"<script", at);
        const size_t comment = folded.find(L"<!--", at);
        // npos is the largest size_t value, so the minimum picks whichever opener comes first, and
        // is npos only when neither is left.
        const size_t start = std::min(script, comment);
        if (start == std::wstring::npos)
            break;
        out.append(s, at, start - at);
        // A script ends at its first end tag, a comment at "-->"; one that
        // never ends takes the rest of the page.
        const bool isScript = start == script;
        const std::wstring closer = isScript ? L"</script" : L"-->";
        // The search for the end starts behind the opener, which is 7 characters for "<script" and
        // 4 for "<!--".
        size_t end = folded.find(closer, start + (isScript ? 7 : 4));
        // The end tag may hold blanks before its ">", as in "</script >", so the removal runs up
        // to that bracket. The step over the end is then 1 character for ">" and 3 for "-->".
        if (end != std::wstring::npos && isScript)
            end = folded.find(L'>', end);
        at = end == std::wstring::npos ? s.size() : end + (isScript ? 1 : 3);
    }
    // Keeps the text behind the last removed part. After an opener without an end, at equals the
    // size and nothing is added.
    if (at < s.size())
        out.append(s, at, std::wstring::npos);
    page = CString(out);
}

// The record is changed only by the Assign at the end of a successful parse. After a failure it
// still holds what it held before, so the caller can go on to the next source with it.
bool ReadAirfieldPage(int source, CString page, CAirfieldWebInfo& info, CString* why)
{
    const CString& icao = info.GetIcao();
    auto fail = [why](const CString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const CString notMentioned = CTranslator::GetText(IDS_AF_PAGE_DOES_NOT_MENTION_AIRFIELD);
    // Source 2 is left out here because its address can lack the leading K. It is checked further
    // down by the last three letters of the code.
    if (source != 2 && (icao.empty() || page.Find(icao) == wxNOT_FOUND))
        return fail(wxString::Format(notMentioned, icao));
    RemoveScriptsAndComments(page);
    // Supplies a missing end tag so that the extraction of the body below has an end to find.
    if (source == 6 && page.Find("</body>") == wxNOT_FOUND)
        page += "</body>";
    if (!ExtractHtmlElement(source == 4 ? "form" : "body", page, 1, 1))
        return fail(CTranslator::GetText(IDS_AF_PAGE_DOES_NOT_HAVE_EXPECTED));
    // The length test comes first, as fewer than three letters would make the comparison too weak
    // to identify an airfield. The search runs on the extracted part, so a mention in the page
    // head does not count.
    if (source == 2 && (icao.length() < 3 || page.Find(icao.Right(3)) == wxNOT_FOUND))
        return fail(wxString::Format(notMentioned, icao));
    // XML needs a single root element, and the wrapper supplies one around whatever the form
    // contained.
    if (source == 4)
        page = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n\n<Airfield>\n" + page + "\n</Airfield>";
    // A generic lambda, because each reader is a type of its own that is both parser observer and
    // data record. The reader lives only for this parse.
    auto parse = [&page, &info, &fail, &icao](auto& reader) {
        CKxXMLParser parser(&reader);
        // A web page is HTML: its named entities (&nbsp;) and bare "&" in
        // addresses are read as they stand.
        parser.SetRefuseBadReferences(false);
        if (!parser.ParseString(page))
            return fail(CTranslator::GetText(IDS_AF_PAGE_COULD_NOT_BE_READ));
        // A position of 0/0 counts as none, so a page whose texts were read but whose coordinates
        // were not found is refused as a whole.
        if (!reader.HasPosition())
            return fail(wxString::Format(CTranslator::GetText(IDS_AF_PAGE_GIVES_NO_POSITION_FOR), icao));
        info.Assign(reader);
        return true;
    };
    switch (source)
    {
    case 1:
    {
        CAirfieldWorldaerodataInfo reader;
        return parse(reader);
    }
    case 2:
    {
        CAirfieldAirnavInfo reader(icao);
        return parse(reader);
    }
    case 4:
    {
        CAirfieldEddhInfo reader;
        return parse(reader);
    }
    case 5:
    {
        CAirfieldAviatorInfo reader(icao);
        return parse(reader);
    }
    case 6:
    {
        CAirfieldFallingrainInfo reader;
        return parse(reader);
    }
    default: return false;
    }
}

bool LookUpAirfield(const CCountry& country, CKxInternetConnection& connection, CAirfieldWebInfo& info,
                    IKxProgress* progress)
{
    // Nothing was asked of any host, so the reason is recorded without one.
    if (!country.HasWebSources())
    {
        AddReason(info, CString(),
                  wxString::Format(CTranslator::GetText(IDS_AF_NO_SOURCE_IN_INTERNET_IS), country.GetName()));
        return false;
    }
    // Without a progress object a look-up cannot be cancelled.
    auto cancelled = [progress] { return progress && !progress->IsRunning(); };
    CString list = country.GetWebSources();
    bool found = false;
    while (!found && !list.empty())
    {
        if (cancelled())
            return false;
        // The list is split at semicolons, and the loop takes one entry off its front each time:
        // "4;2;6" tries source 4, then 2, then 6. Empty entries are skipped.
        const int cut = list.Find(';');
        const CString entry = cut == wxNOT_FOUND ? list : list.Left(static_cast<size_t>(cut));
        list = cut == wxNOT_FOUND ? CString() : list.Mid(static_cast<size_t>(cut) + 1);
        if (entry.empty())
            continue;
        // The first character is the source number. Anything but a digit gives -1, for which no
        // address is built, so the entry is passed over without a reason.
        const int source = entry[0] >= '0' && entry[0] <= '9' ? entry[0] - '0' : -1;
        const CString host = HostOf(AirfieldSourceBase(source));
        CString url;
        if (source == 1)
        {
            CString countryPage;
            // For source 1 the entry also carries the country's page name, starting at its third
            // character. Two downloads are needed: the country page for the id, then the airfield
            // page.
            if (!connection.DownloadText(WorldaerodataCountryUrl(entry.Mid(2)), countryPage, progress))
            {
                // A failed download can also mean a cancel. Asking first ends the look-up without
                // recording the cancel as a fault of the source.
                if (cancelled())
                    return false;
                AddReason(info, host, connection.GetErrorText());
                continue;
            }
            url = FindWorldaerodataAirfieldUrl(countryPage, info.GetIcao());
            if (url.empty())
                AddReason(info, host,
                          wxString::Format(CTranslator::GetText(IDS_AF_COUNTRY_LIST_DOES_NOT_NAME), info.GetIcao()));
        }
        else if (source == 2 || source == 4 || source == 5 || source == 6)
            url = AirfieldPageUrl(source, info.GetIcao());
        // Reached with an empty address when the country page gave no link, which already has its
        // reason, or when the number is not one of the handled sources.
        if (url.empty())
            continue;
        CString page;
        if (!connection.DownloadText(url, page, progress))
        {
            if (cancelled())
                return false;
            AddReason(info, host, connection.GetErrorText());
            continue;
        }
        CString why;
        if (ReadAirfieldPage(source, page, info, &why))
        {
            // Reasons from sources that failed earlier stay in the error text, so the return value
            // and not an empty text tells success.
            found = true;
            info.Country = info.Countrys ? info.Countrys->FindByIcao(info.GetIcao(), nullptr) : nullptr;
            info.SourceHost = host;
        }
        else
            AddReason(info, host, why);
    }
    return found;
}

// Source 1.

bool CAirfieldWorldaerodataInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    // Everything before the first h3 is ignored. In the runway section a link with attributes
    // marks a row that describes a runway; rows without one are skipped by the end handler.
    if (name == "h3" && !m_started)
        m_started = true;
    else if (name == "a" && m_section == 2 && parser->HasAttributes())
        m_subState = 3;
    return true;
}

bool CAirfieldWorldaerodataInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (!m_started)
        return true;
    CString text;
    parser->GetText(text);
    // The end of a table closes its section, and the next th decides what follows.
    if (name == "table")
    {
        m_section = 0;
        return true;
    }
    // Sections: 0 looks for a heading, 1 is the position, 2 runways, 3 communications and 4
    // supplies.
    switch (m_section)
    {
    case 0:
        if (name == "h3" && Name.empty())
            Name = text;
        else if (name == "th")
        {
            if (text == "General Info")
                m_section = 1;
            else if (text == "Runways")
                m_section = 2;
            else if (text == "Communications")
                m_section = 3;
            else if (text == "Supplies/Equipment")
                m_section = 4;
        }
        break;
    case 1:
        if (name != "td")
            break;
        // Label and value are neighbouring cells. The label cell sets the state to 1 for latitude
        // or 2 for longitude, and the next cell is read as that value.
        if (m_subState == 0)
            m_subState = text == "Latitude" ? 1 : text == "Longitude" ? 2 : 0;
        else
        {
            double value = 0;
            if (!ParsePosition(UpToBreak(text), m_subState == 1, '.', value))
                return false;
            (m_subState == 1 ? Latitude : Longitude) = value;
            m_subState = 0;
        }
        break;
    case 2:
        // With the link in the first cell, a row of "07/25", "A\|B" and "ASPH" becomes "07/25, B,
        // ASPH": the link text opens the line, the second cell gives the part behind its mark, and
        // the third closes the row.
        if (m_subState != 3)
            break;
        // A row that ends early resets the count, so the next runway starts afresh.
        if (name == "tr")
        {
            m_subState = 0;
            m_cells = 0;
        }
        else if (name == "a")
            AppendLine(Runways, text);
        else if (name == "td")
        {
            ++m_cells;
            if (m_cells == 2)
            {
                const int pos = text.Find(kBreak);
                Runways += ", " + (pos == wxNOT_FOUND ? text : text.Mid(static_cast<size_t>(pos) + 2));
            }
            else if (m_cells == 3)
            {
                Runways += ", " + text;
                m_subState = 0;
                m_cells = 0;
            }
        }
        break;
    case 3:
        if (name != "td")
            break;
        // The text itself remembers the state: if it ends in ": ", a label is waiting for its
        // value. Cells "TWR" and "118.5\|119.9" give "TWR: 118.5, 119.9".
        if (Communications.length() < 2 || !Communications.EndsWith(": "))
            AppendLine(Communications, Trimmed(UpToBreak(text)) + ": ");
        else
            Communications += Trimmed(JoinPieces(text));
        break;
    case 4:
        if (name != "td")
            break;
        if (m_subState == 0)
        {
            if (text == "Fuel")
                m_subState = 4;
        }
        else if (m_subState == 4)
        {
            AppendLine(Fuel, JoinPieces(text));
            // One fuel entry is enough; closing the section keeps the other supplies out.
            m_section = 0;
            m_subState = 0;
        }
        break;
    default: break;
    }
    return true;
}

// Source 2.

bool CAirfieldAirnavInfo::OnStartElement(CKxXMLParser*, const std::string& name)
{
    // A new heading closes the old section at once. Which section follows is known only at the end
    // of the element, when its text is complete.
    if (name == "h3")
        m_section = 0;
    return true;
}

bool CAirfieldAirnavInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    CString text;
    parser->GetText(text);
    if (name == "h3")
    {
        if (text == "Location")
            m_section = 1;
        else if (text == "Airport Communications")
            m_section = 3;
        else if (text == "Airport Services")
            m_section = 4;
        else if (text == "Runway Information")
            m_section = 2;
        return true;
    }
    if (name == "h4" && m_section == 2)
    {
        // "Runway 18/36" becomes "18/36" and opens a line, to which the cells for dimensions and
        // surface are added later.
        CString runway = text.StartsWith("Runway") ? text.Mid(6) : text;
        runway.Trim(false);
        AppendLine(Runways, runway);
        return true;
    }
    if (name != "td")
        return true;
    // The cell that equals the airfield code is followed by the one with the name. This runs
    // before the section switch and shares m_subState with it, so its value 1 must stay unused by
    // the sections.
    if (Name.empty())
    {
        if (m_subState == 0 && text == m_icao)
            m_subState = 1;
        else if (m_subState == 1)
        {
            Name = UpToBreak(text);
            m_subState = 0;
        }
    }
    switch (m_section)
    {
    case 1:
        if (m_subState == 0 && text == "Lat/Long:")
            m_subState = 2;
        else if (m_subState == 2)
        {
            // Section and state are reset before the text is examined, so that both early exits
            // below leave the reader ready for the next heading.
            m_section = 0;
            m_subState = 0;
            const size_t first = text.find(kBreak);
            const size_t second = first == wxString::npos ? first : text.find(kBreak, first + 3);
            const size_t third = second == wxString::npos ? second : text.find(kBreak, second + 3);
            if (third == wxString::npos)
                break;
            // The position is the third piece of the cell. From "a\|b\|50.5 / 8.25\|c" it takes
            // "50.5 / 8.25" and splits it at the slash into latitude and longitude.
            const CString piece = text.Mid(second + 2, third - second - 2);
            const int slash = piece.Find('/');
            if (slash == wxNOT_FOUND)
                break;
            double lat = 0, lon = 0;
            if (!ParsePosition(Trimmed(piece.Left(static_cast<size_t>(slash))), true, '.', lat) ||
                !ParsePosition(Trimmed(piece.Mid(static_cast<size_t>(slash) + 1)), false, '.', lon))
                return false;
            // Stored only after both values were read, so no half position remains.
            Latitude = lat;
            Longitude = lon;
        }
        break;
    case 2:
        if (m_subState == 0)
            m_subState = text == "Dimensions:" ? 3 : text == "Surface:" ? 4 : 0;
        else if (m_subState == 3)
        {
            // Takes what lies between the slash and the first mark: "11000 x 150 ft. / 3353 x 46
            // m\|" adds ", 3353 x 46 m" to the current runway line. If either sign is missing or
            // the order differs, nothing is added.
            const int slash = text.Find('/');
            const int mark = text.Find(kBreak);
            if (slash != wxNOT_FOUND && mark != wxNOT_FOUND && mark > slash)
            {
                const CString piece =
                    Trimmed(text.Mid(static_cast<size_t>(slash) + 1, static_cast<size_t>(mark - slash - 1)));
                if (!piece.empty())
                    Runways += ", " + piece;
            }
            m_subState = 0;
        }
        else if (m_subState == 4)
        {
            if (!text.empty())
                Runways += ", " + text;
            m_subState = 0;
        }
        break;
    case 3:
        // Cells come in pairs of label and value. An empty cell does not start a pair, as the
        // label then stays empty.
        if (m_label.empty())
            m_label = text;
        else
        {
            // Only a value with a point, such as "118.3", is taken as a frequency. Another value
            // is dropped, but it still uses up its label.
            if (text.Find('.') != wxNOT_FOUND)
                AppendLine(Communications, m_label + " " + text);
            m_label.clear();
        }
        break;
    case 4:
        if (m_subState == 0 && text.StartsWith("Fuel"))
            m_subState = 5;
        else if (m_subState == 5)
        {
            AppendLine(Fuel, text);
            m_subState = 0;
        }
        break;
    default: break;
    }
    return true;
}

// Source 4.

bool CAirfieldEddhInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    CString text;
    parser->GetText(text);
    if (name == "legend" && Name.empty())
    {
        // The name is the part before this character reference, which is searched for as plain
        // characters.
        const int cut = text.Find("&#151");
        Name = Trimmed(cut == wxNOT_FOUND ? text : text.Left(static_cast<size_t>(cut)));
    }
    else if (name == "tr")
        m_subState = 0;
    else if (name == "td")
    {
        // State 0 expects a label. Latitude and longitude take one cell and return to 0, so both
        // can share a row. Runways and frequencies keep their state until the row ends, and each
        // further cell becomes a line.
        switch (m_subState)
        {
        case 0:
            m_subState = text == "Lat.:" ? 1 : text == "Long.:" ? 2 : text == "RWYs:" ? 3 : text == "FRQ:" ? 4 : 0;
            break;
        case 1:
        case 2:
        {
            // "48 06 37 N" becomes 48°06'37"N: each blank is replaced, none inserted.
            CString position = text;
            const wxString marks[] = {wxString::FromUTF8("°"), "'", "\""};
            size_t from = 0;
            const size_t firstBlank = position.find(' ');
            // A text without blanks, or one that starts with a blank, goes to the parser
            // unchanged.
            if (firstBlank != wxString::npos && firstBlank > 0)
                for (const wxString& mark : marks)
                {
                    const size_t blank = position.find(' ', from);
                    if (blank == wxString::npos)
                        break;
                    position.replace(blank, 1, mark);
                    // Each mark is one character long, like the blank it replaces, so the search
                    // can go on right behind it.
                    from = blank + 1;
                }
            double value = 0;
            if (!ParsePosition(position, m_subState == 1, ',', value))
                return false;
            (m_subState == 1 ? Latitude : Longitude) = value;
            m_subState = 0;
            break;
        }
        case 3: AppendLine(Runways, text); break;
        case 4: AppendLine(Communications, text); break;
        default: break;
        }
    }
    return true;
}

// Source 5.

bool CAirfieldAviatorInfo::OnStartElement(CKxXMLParser*, const std::string& name)
{
    // Cells are counted anew in each row, because a column is recognised by its number.
    if (name == "tr")
        m_cells = 0;
    return true;
}

bool CAirfieldAviatorInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    CString text;
    parser->GetText(text);
    if (name == "h1" && Name.empty())
    {
        // "Flugplatz Koblenz EDRK" loses the first 10 characters and, if the last four match the
        // code in any case, those too, which leaves "Koblenz".
        CString n = text.StartsWith("Flugplatz ") ? text.Mid(10) : text;
        if (n.length() >= 4 && n.Right(4).CmpNoCase(m_icao) == 0)
            n = n.Left(n.length() - 4);
        Name = Trimmed(n);
        m_tableState = 1;
        return true;
    }
    if (name == "tr")
    {
        // A row with at least one known heading makes the next row the data row. After that row
        // the column numbers are cleared and the search for headings starts again.
        if (m_tableState == 1 && (m_gps || m_runway || m_frequency || m_fuel))
            m_tableState = 2;
        else if (m_tableState == 2)
        {
            m_tableState = 1;
            m_gps = m_runway = m_frequency = m_fuel = 0;
        }
        return true;
    }
    if (name != "td" || (m_tableState != 1 && m_tableState != 2))
        return true;
    // Columns count from 1, so 0 can stand for a column that is not there. Headings "GPS",
    // "Pisteninfo" and "Frequenz" in this order give 1, 2 and 3, and the second cell of the next
    // row is then the runway text.
    ++m_cells;
    if (m_tableState == 1)
    {
        if (text.StartsWith("GPS"))
            m_gps = m_cells;
        else if (text == "Pisteninfo")
            m_runway = m_cells;
        else if (text == "Frequenz")
            m_frequency = m_cells;
        else if (text.StartsWith("Treibstoff"))
            m_fuel = m_cells;
        return true;
    }
    if (m_cells == m_gps)
    {
        CString gps = text;
        gps.Replace("\t", "");
        gps.Replace("\n", "");
        CollapseBlanks(gps);
        const int mark = gps.Find(kBreak);
        if (mark == wxNOT_FOUND)
            return true;
        const CString first = Trimmed(gps.Left(static_cast<size_t>(mark)));
        const CString second = Trimmed(gps.Mid(static_cast<size_t>(mark) + 3));
        // The two halves may come in either order. Only if the second names N or S and the first E
        // or W are they exchanged.
        const bool swapped = (second.Find('N') != wxNOT_FOUND || second.Find('S') != wxNOT_FOUND) &&
                             (first.Find('E') != wxNOT_FOUND || first.Find('W') != wxNOT_FOUND);
        double lat = 0, lon = 0;
        if (!ParsePosition(swapped ? second : first, true, '.', lat) ||
            !ParsePosition(swapped ? first : second, false, '.', lon))
            return false;
        Latitude = lat;
        Longitude = lon;
    }
    else if (m_cells == m_runway)
    {
        // Assigned and not appended: a later table with the same column replaces the text.
        Runways = text;
        CleanAviatorText(Runways, false);
    }
    else if (m_cells == m_frequency)
    {
        Communications = text;
        CleanAviatorText(Communications, false);
    }
    else if (m_cells == m_fuel)
    {
        Fuel = text;
        CleanAviatorText(Fuel, true);
    }
    return true;
}

// Source 6.

bool CAirfieldFallingrainInfo::OnStartElement(CKxXMLParser*, const std::string& name)
{
    // The states run forward from the heading: 1 name, 2 position, 3 search for the runway table,
    // 4 to 6 the cells of a runway row, 7 fuel and 8 done.
    if (m_state == 0 && name == "h2")
        m_state = 1;
    return true;
}

bool CAirfieldFallingrainInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    CString text;
    parser->GetText(text);
    const wxString degree = wxString::FromUTF8("°");
    switch (m_state)
    {
    case 1:
        if (name == "h2" && Name.empty())
        {
            Name = Trimmed(text.StartsWith("Airport ") ? text.Mid(8) : text);
            // An empty heading does not advance the state, so a later h2 can still give the name.
            if (!Name.empty())
                m_state = 2;
        }
        break;
    case 2:
    {
        if (name != "td" || text.empty())
            break;
        text.Replace("&#176", degree);
        // Latitude and longitude share one cell, each with its own degree sign. A cell without the
        // sign is passed over; one with a single sign ends in failure.
        const size_t first = text.find(degree);
        if (first == wxString::npos)
            break;
        const size_t second = text.find(degree, first + 1);
        if (second == wxString::npos)
            return false;
        // Finds where the longitude begins by going back from the second degree sign over blanks
        // and then digits. In "50°1'N 8°34'E" the second sign is at 8 and pos ends at 7, so the
        // latitude is "50°1'N" and the longitude "8°34'E".
        size_t pos = second;
        while (pos > 0 && text[pos - 1] == ' ')
            --pos;
        while (pos > 0 && text[pos - 1] >= '0' && text[pos - 1] <= '9')
            --pos;
        // Ensures that the latitude part keeps at least its degree sign, and that pos - 1 cannot
        // drop below zero.
        if (pos < first + 2)
            return false;
        double lat = 0, lon = 0;
        if (!ParsePosition(text.Left(pos - 1), true, GetDecimalSeparator(), lat) ||
            !ParsePosition(text.Mid(pos), false, GetDecimalSeparator(), lon))
            return false;
        Latitude = lat;
        Longitude = lon;
        m_state = 3;
        break;
    }
    case 3:
        // If the table ends without a "Rwy" heading, there are no runways to read and the search
        // for fuel begins.
        if (name == "th" && text.CmpNoCase("Rwy") == 0)
            m_state = 4;
        else if (name == "table")
            m_state = 7;
        break;
    case 4:
        if (name == "td")
        {
            AppendLine(Runways, text);
            m_state = 5;
        }
        else if (name == "table")
            m_state = 7;
        break;
    case 5:
    case 6:
        if (name == "td")
        {
            // The second and third cells join the line opened in state 4: "08/26", "1200" and
            // "Asphalt" give "08/26, 1200, Asphalt". A row that ends early also leads back to
            // state 4.
            Runways += ", " + text;
            m_state = m_state == 5 ? 6 : 4;
        }
        else if (name == "tr")
            m_state = 4;
        break;
    case 7:
        if (name == "td" && text.Find("Fuel") != wxNOT_FOUND)
        {
            text.Replace(kBreak, kCrLf);
            Fuel += text;
            // State 8 has no case above, so the rest of the page is ignored and only the first
            // fuel cell counts.
            m_state = 8;
        }
        break;
    default: break;
    }
    return true;
}
