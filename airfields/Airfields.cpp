#include "airfields/Airfields.h"
#include "core/KxSun.h"
#include "platform/ProgramFolder.h"
#include "platform/Ansi.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cmath>
#include <fstream>

namespace
{
constexpr double kNearestRadiusNm = 2.0;

// The folder the reference files are read from: beside the program file, or
// the installed data folder ("<prefix>/share/quillaven") when they are not
// there.
CString ReferenceFolder()
{
    const CString besideProgram = GetProgramFolder(true);
    const wxFileName program(besideProgram, wxString());
    if (wxFileName::FileExists(besideProgram + "Iata.dat"))
        return besideProgram;
    wxFileName installed(program.GetPath(), wxString());
    installed.RemoveLastDir();
    installed.AppendDir("share");
    installed.AppendDir("quillaven");
    if (wxFileName::FileExists(installed.GetPathWithSep() + "Iata.dat"))
        return installed.GetPathWithSep();
    return besideProgram;
}

CString WithSeparator(const CString& folder)
{
    if (folder.empty() || folder.EndsWith("/"))
        return folder;
    return folder + "/";
}
}

CAirfields::CAirfield::CAirfield(const CString& name, const CString& icao, double latitude, double longitude)
    : CCoordinate(latitude, longitude), m_name(name), m_icao(icao)
{
}

CAirfields::CAirfield::~CAirfield() = default;

CAirfields::CAirfields() = default;

CAirfields::~CAirfields() = default;

bool CAirfields::Load() { return Load(ReferenceFolder()); }

bool CAirfields::Load(const CString& folder)
{
    const CString base = WithSeparator(folder);
    if (!LoadIataFile(base + "Iata.dat"))
        return false;
    return LoadXmlFile(base + "Airfields.xml");
}

bool CAirfields::LoadIataFile(const CString& path)
{
    std::ifstream file(path.fn_str(), std::ios::binary);
    std::string line;
    while (file && std::getline(file, line))
    {
        // A file written on Windows ends its lines with CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() != 7)
            continue;
        const CString iata = KxFromAnsi(line.substr(0, 3));
        const CString icao = KxFromAnsi(line.substr(3, 4));
        if (m_icaoByIata.count(iata) != 0 || m_iataByIcao.count(icao) != 0)
            continue; // the first line of a code wins
        m_icaoByIata.emplace(iata, icao);
        m_iataByIcao.emplace(icao, iata);
    }
    return !m_icaoByIata.empty() && m_icaoByIata.size() == m_iataByIcao.size();
}

bool CAirfields::LoadXmlFile(const CString& path)
{
    CKxXMLParser parser(this);
    return parser.ParseFile(path, nullptr);
}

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

void CAirfields::AddAirfield(const CString& name, const CString& icao, double latitude, double longitude)
{
    if (icao.length() != 4)
    {
        m_withoutIcao.push_back(std::make_unique<CAirfield>(name, CString(), latitude, longitude));
        return;
    }
    if (m_byIcao.count(icao) == 0)
        m_byIcao.emplace(icao, std::make_unique<CAirfield>(name, icao, latitude, longitude));
}

CString CAirfields::GetIataFromIcao(const CString& icao) const
{
    const auto it = m_iataByIcao.find(icao.Upper());
    return it != m_iataByIcao.end() ? it->second : CString();
}

CString CAirfields::GetIcaoFromIata(const CString& iata) const
{
    const auto it = m_icaoByIata.find(iata.Upper());
    return it != m_icaoByIata.end() ? it->second : CString();
}

const CAirfields::CAirfield* CAirfields::FindByIcao(const CString& icao) const
{
    if (icao.empty())
        return nullptr;
    const auto it = m_byIcao.find(icao.Upper());
    return it != m_byIcao.end() ? it->second.get() : nullptr;
}

const CAirfields::CAirfield* CAirfields::FindNearest(double latitude, double longitude) const
{
    if (IsZero(latitude) || IsZero(longitude))
        return nullptr;
    // A non-finite position is no position either (its distance would be 0).
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return nullptr;
    double best = -1.0;
    const CAirfield* result = nullptr;
    auto consider = [&](const CAirfield& airfield) {
        const double d = GetDistance(airfield.GetLatitude(), airfield.GetLongitude(), latitude, longitude);
        if (d <= kNearestRadiusNm && (best < 0.0 || d < best))
        {
            best = d;
            result = &airfield;
        }
    };
    for (const auto& [code, airfield] : m_byIcao)
        consider(*airfield);
    for (const auto& airfield : m_withoutIcao)
        consider(*airfield);
    return result;
}
