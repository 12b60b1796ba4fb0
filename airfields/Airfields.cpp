/*
 * Loads two reference files and answers look-ups from them: IATA to ICAO codes and back, an
 * airfield by its code, and the nearest airfield to a position. Load must run first, and once; it
 * reads the code pairs, lets the XML parser call back into OnStartElement for the airfields, sorts
 * them and then builds the grid. The look-ups are binary searches over the sorted lists, so they
 * depend on that order. Grid entries and results are pointers into the airfield lists, which must
 * not change afterwards.
 */
#include "airfields/Airfields.h"
#include "core/aviation/KxSun.h"
#include "platform/ProgramFolder.h"
#include "platform/Ansi.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_set>

namespace {
constexpr double kNearestRadiusNm = 2.0;
// Grid cells: 0.05 degrees, more than the radius (1/30 degree of arc).
constexpr double kGridDegrees = 0.05;
// Written out by hand, so it has to change together with kGridDegrees.
constexpr int kLongitudeCells = 7200; // 360 / kGridDegrees

// The longitude cell stays below 7200, so the factor 100000 keeps keys of different cells apart
// and sorts them by latitude first. Position 50.03/8.57 gives cells 2800 and 3771, hence key
// 280003771.
int64_t CellKey(int latitudeCell, int longitudeCell)
{
    return static_cast<int64_t>(latitudeCell) * 100000 + longitudeCell;
}

int LatitudeCell(double latitude) { return static_cast<int>(std::floor((latitude + 90.0) / kGridDegrees)); }

// The longitude's cell, the longitude taken round the globe into [-180, 180).
int LongitudeCell(double longitude)
{
    double l = std::fmod(longitude + 180.0, 360.0);
    // fmod keeps the sign of its input: -190 gives -10 here, which becomes 350, the same place as
    // longitude 170.
    if (l < 0)
        l += 360.0;
    const int cell = static_cast<int>(std::floor(l / kGridDegrees));
    // A tiny negative remainder plus 360 can round to exactly 360, which would be cell 7200, one
    // past the last.
    return std::clamp(cell, 0, kLongitudeCells - 1);
}

// The folder the reference files are read from: beside the program file, or
// the installed data folder ("<prefix>/share/quillaven") when they are not
// there.
CString ReferenceFolder()
{
    const CString besideProgram = GetProgramFolder(true);
    const wxFileName program(besideProgram, wxString());
    // "Iata.dat" alone decides which folder is taken; "Airfields.xml" is expected next to it.
    if (wxFileName::FileExists(besideProgram + "Iata.dat"))
        return besideProgram;
    wxFileName installed(program.GetPath(), wxString());
    installed.RemoveLastDir();
    installed.AppendDir("share");
    installed.AppendDir("quillaven");
    if (wxFileName::FileExists(installed.GetPathWithSep() + "Iata.dat"))
        return installed.GetPathWithSep();
    // With the file in neither place, Load fails on this folder and returns false.
    return besideProgram;
}

CString WithSeparator(const CString& folder)
{
    // An empty folder stays empty, so the file names remain relative; a "/" would point them at
    // the root.
    if (folder.empty() || folder.EndsWith("/"))
        return folder;
    return folder + "/";
}
} // namespace

CAirfields::CAirfield::CAirfield(const CString& name, const CString& icao, double latitude, double longitude)
    : CCoordinate(latitude, longitude),
      m_name(name.utf8_str()),
      m_icao(icao.utf8_str())
{
}

CAirfields::CAirfield::~CAirfield() = default;

CAirfields::CAirfields() = default;

CAirfields::~CAirfields() = default;

bool CAirfields::Load() { return Load(ReferenceFolder()); }

// A failed XML read does not discard the airfields added up to then: they are still sorted and put
// into the grid, and only the result is false.
bool CAirfields::Load(const CString& folder)
{
    const CString base = WithSeparator(folder);
    if (!LoadIataFile(base + "Iata.dat"))
        return false;
    const bool ok = LoadXmlFile(base + "Airfields.xml");
    // One airfield a code, the first of the file: a stable order keeps the
    // file order among equal codes.
    std::stable_sort(m_byIcao.begin(), m_byIcao.end(),
                     [](const CAirfield& a, const CAirfield& b) { return a.GetIcaoUtf8() < b.GetIcaoUtf8(); });
    m_byIcao.erase(
        std::unique(m_byIcao.begin(), m_byIcao.end(),
                    [](const CAirfield& a, const CAirfield& b) { return a.GetIcaoUtf8() == b.GetIcaoUtf8(); }),
        m_byIcao.end());
    // Shrinking may move the airfields in memory, so it has to come before BuildGrid, which stores
    // their addresses.
    m_byIcao.shrink_to_fit();
    m_withoutIcao.shrink_to_fit();
    BuildGrid();
    return ok;
}

namespace {
// Packs the bytes with the first one highest, "FRA" giving 0x465241. At most four bytes fit; the
// cast keeps bytes above 127 from spreading their sign over the others.
uint32_t PackCode(const char* code, size_t length)
{
    uint32_t packed = 0;
    for (size_t i = 0; i < length; ++i)
        packed = packed << 8 | static_cast<unsigned char>(code[i]);
    return packed;
}

// The single-byte text of a code as the file has it, upper-cased; false
// when it cannot be one of the file's codes.
bool CodeBytes(const CString& code, size_t length, std::string& bytes)
{
    const CString upper = code.Upper();
    if (upper.length() != length)
        return false;
    bytes = KxToAnsi(upper);
    // The way back must give the same text: a character that the single-byte set cannot hold would
    // otherwise be searched as some substitute.
    return bytes.size() == length && KxFromAnsi(bytes) == upper;
}
} // namespace

// A file that cannot be opened skips the loop and leaves the list empty, which returns false.
bool CAirfields::LoadIataFile(const CString& path)
{
    std::ifstream file(path.fn_str(), std::ios::binary);
    std::string line;
    std::unordered_set<uint32_t> iatas, icaos;
    while (file && std::getline(file, line))
    {
        // A file written on Windows ends its lines with CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Three IATA characters directly followed by four ICAO characters, as in "FRAEDDF"; a line
        // of any other length is skipped.
        if (line.size() != 7)
            continue;
        CodePair pair;
        std::copy(line.begin(), line.begin() + 3, pair.iata);
        std::copy(line.begin() + 3, line.end(), pair.icao);
        // The first line of a code wins.
        if (iatas.count(PackCode(pair.iata, 3)) != 0 || icaos.count(PackCode(pair.icao, 4)) != 0)
            continue;
        // Codes are noted only for accepted lines, so a line dropped for its IATA code leaves its
        // ICAO code free for a later one.
        iatas.insert(PackCode(pair.iata, 3));
        icaos.insert(PackCode(pair.icao, 4));
        m_byIata.push_back(pair);
    }
    m_byIata.shrink_to_fit();
    m_byPairIcao = m_byIata;
    const auto by = [](CodeOf key) { return [key](const CodePair& a, const CodePair& b) { return key(a) < key(b); }; };
    std::sort(m_byIata.begin(), m_byIata.end(), by(&CodePair::Iata));
    std::sort(m_byPairIcao.begin(), m_byPairIcao.end(), by(&CodePair::Icao));
    return !m_byIata.empty();
}

bool CAirfields::LoadXmlFile(const CString& path)
{
    CKxXMLParser parser(this);
    return parser.ParseFile(path, nullptr);
}

// Returning false stops the reading. An "item" needs a name and both coordinates, while a lacking
// "icao" is accepted and leaves the code empty.
bool CAirfields::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "airfields")
    {
        CString version;
        return parser->GetAttribute("version", version) && version == "1.0";
    }
    if (name != "item")
        return false;

    CString airfieldName;
    if (!parser->GetAttribute("name", airfieldName) || airfieldName.empty())
        return false;
    CString icao;
    if (parser->HasAttribute("icao") && !parser->GetAttribute("icao", icao))
        return false;
    double latitude = 0.0;
    double longitude = 0.0;
    if (!parser->GetAttributeDouble("lat", latitude, true) || !parser->GetAttributeDouble("lon", longitude, true))
        return false;
    AddAirfield(airfieldName, icao, latitude, longitude);
    return true;
}

// A code of any other length is not kept: the airfield is stored with an empty one.
void CAirfields::AddAirfield(const CString& name, const CString& icao, double latitude, double longitude)
{
    // Duplicate codes are dropped once the file is read.
    if (icao.length() != 4)
        m_withoutIcao.emplace_back(name, CString(), latitude, longitude);
    else
        m_byIcao.emplace_back(name, icao, latitude, longitude);
}

const CAirfields::CodePair* CAirfields::FindPair(const std::vector<CodePair>& sorted, CodeOf key, std::string_view code)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), code,
                                     [key](const CodePair& p, std::string_view c) { return key(p) < c; });
    // lower_bound stops at the first code not less than the wanted one, which may be a larger
    // neighbour: "FRB" among "FRA" and "FRU" lands on "FRU", so equality must be checked.
    return it != sorted.end() && key(*it) == code ? &*it : nullptr;
}

CString CAirfields::GetIataFromIcao(const CString& icao) const
{
    std::string code;
    const CodePair* pair = CodeBytes(icao, 4, code) ? FindPair(m_byPairIcao, &CodePair::Icao, code) : nullptr;
    return pair ? KxFromAnsi(std::string(CodePair::Iata(*pair))) : CString();
}

CString CAirfields::GetIcaoFromIata(const CString& iata) const
{
    std::string code;
    const CodePair* pair = CodeBytes(iata, 3, code) ? FindPair(m_byIata, &CodePair::Iata, code) : nullptr;
    return pair ? KxFromAnsi(std::string(CodePair::Icao(*pair))) : CString();
}

const CAirfields::CAirfield* CAirfields::FindByIcao(const CString& icao) const
{
    if (icao.empty())
        return nullptr;
    // Compared as UTF-8 bytes, the same form and order in which Load sorted the list.
    const std::string code(icao.Upper().utf8_str());
    const auto it = std::lower_bound(m_byIcao.begin(), m_byIcao.end(), code,
                                     [](const CAirfield& a, const std::string& c) { return a.GetIcaoUtf8() < c; });
    return it != m_byIcao.end() && it->GetIcaoUtf8() == code ? &*it : nullptr;
}

void CAirfields::BuildGrid()
{
    m_grid.clear();
    m_outsideGrid.clear();
    size_t order = 0;
    const auto add = [&](const CAirfield& airfield) {
        const double latitude = airfield.GetLatitude();
        const double longitude = airfield.GetLongitude();
        // Any finite longitude can be wrapped into a cell, but a latitude beyond the poles would
        // land in a row that FindNearest does not visit.
        if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude < -90.0 || latitude > 90.0)
            m_outsideGrid.push_back({0, &airfield, order++});
        else
            m_grid.push_back({CellKey(LatitudeCell(latitude), LongitudeCell(longitude)), &airfield, order++});
    };
    for (const CAirfield& airfield : m_byIcao)
        add(airfield);
    for (const CAirfield& airfield : m_withoutIcao)
        add(airfield);
    // The order within a cell may come out arbitrary, since ties are decided by the stored order
    // number.
    std::sort(m_grid.begin(), m_grid.end(), [](const GridEntry& a, const GridEntry& b) { return a.cell < b.cell; });
    m_grid.shrink_to_fit();
}

const CAirfields::CAirfield* CAirfields::FindNearest(double latitude, double longitude) const
{
    if (IsZero(latitude) || IsZero(longitude))
        return nullptr;
    // A non-finite position is no position either (its distance would be 0).
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return nullptr;
    // The nearest within the radius; of equal distances the first in the
    // order of the whole list.
    double best = -1.0;
    size_t bestOrder = 0;
    const CAirfield* result = nullptr;
    auto consider = [&](const GridEntry& entry) {
        const CAirfield& airfield = *entry.airfield;
        const double d = GetDistance(airfield.GetLatitude(), airfield.GetLongitude(), latitude, longitude);
        // A negative best means nothing found yet. Comparing the order on equal distances makes
        // the result independent of the sequence in which cells are visited.
        if (d <= kNearestRadiusNm && (best < 0.0 || d < best || (d == best && entry.order < bestOrder)))
        {
            best = d;
            bestOrder = entry.order;
            result = &airfield;
        }
    };
    for (const GridEntry& entry : m_outsideGrid)
        consider(entry);

    // The cells that the circle of the radius can reach, with a margin for
    // rounding: latitudes within the radius; longitudes within the widest
    // longitude span of the circle, or all of them near a pole.
    const double radius = kNearestRadiusNm / 60.0 * 1.01 + 1e-9;
    // A latitude beyond the poles measures from the reflected point.
    double lat = std::fmod(latitude, 360.0);
    if (lat > 180.0)
        lat -= 360.0;
    else if (lat < -180.0)
        lat += 360.0;
    double lon = longitude;
    // Past a pole the point lies on the opposite meridian: 100/10 becomes 80/190, and
    // LongitudeCell wraps the 190 to -170.
    if (lat > 90.0)
    {
        lat = 180.0 - lat;
        lon += 180.0;
    }
    else if (lat < -90.0)
    {
        lat = -180.0 - lat;
        lon += 180.0;
    }
    const int firstLat = std::max(0, LatitudeCell(lat - radius));
    // Latitude 90 has a row of its own, which must stay within reach.
    const int lastLat = std::min(LatitudeCell(90.0), LatitudeCell(lat + radius));
    const double polar = std::fabs(lat) + radius;
    int lonCells = kLongitudeCells;
    if (polar < 89.0)
    {
        const double s = std::sin(radius * M_PI / 180.0) / std::cos(polar * M_PI / 180.0);
        if (s < 1.0)
        {
            // At latitude 50 the span is about 0.053 degrees, a little over one cell; rounded up
            // and with one to spare, lonCells is 3, so seven columns in each of two rows are
            // searched.
            const double span = std::asin(s) * 180.0 / M_PI * 1.01 + 1e-9;
            lonCells = static_cast<int>(std::ceil(span / kGridDegrees)) + 1;
        }
    }
    const int centre = LongitudeCell(lon);
    // Once the columns would go round the whole globe, each is taken once instead.
    const bool allLongitudes = 2 * lonCells + 1 >= kLongitudeCells;
    for (int la = firstLat; la <= lastLat; ++la)
    {
        const int from = allLongitudes ? 0 : centre - lonCells;
        const int to = allLongitudes ? kLongitudeCells - 1 : centre + lonCells;
        for (int lo = from; lo <= to; ++lo)
        {
            // The remainder of a negative number is negative in C++; this turns column -2 into
            // 7198, so the search crosses the 180 degree meridian.
            const int cell = (lo % kLongitudeCells + kLongitudeCells) % kLongitudeCells;
            const int64_t key = CellKey(la, cell);
            auto it = std::lower_bound(m_grid.begin(), m_grid.end(), key,
                                       [](const GridEntry& e, int64_t k) { return e.cell < k; });
            for (; it != m_grid.end() && it->cell == key; ++it)
                consider(*it);
        }
    }
    return result;
}
