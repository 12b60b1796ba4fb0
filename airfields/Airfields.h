// The reference airfield database that ships with the program: IATA/ICAO
// code pairs from "Iata.dat", names and positions by ICAO code from
// "Airfields.xml". Loaded once, read-only afterwards.
#pragma once

#include "airfields/Coordinate.h"
#include "core/xml/KxXMLParser.h"
#include "platform/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CAirfields : public IKxXMLParserObserver
{
public:
    class CAirfield : public CCoordinate
    {
    public:
        CAirfield(const CString& name, const CString& icao, double latitude, double longitude);
        CAirfield(const CAirfield&) = default;
        CAirfield(CAirfield&&) noexcept = default;
        CAirfield& operator=(const CAirfield&) = default;
        CAirfield& operator=(CAirfield&&) noexcept = default;
        ~CAirfield() override;

        CString GetName() const { return wxString::FromUTF8(m_name); }
        // Empty for airfields without a 4-character ICAO code.
        CString GetIcao() const { return wxString::FromUTF8(m_icao); }
        const std::string& GetIcaoUtf8() const { return m_icao; }

    private:
        // UTF-8: some 17,000 airfields stay resident for the whole run, and a
        // wide string takes four bytes a letter and a heap block from four
        // letters on.
        std::string m_name;
        std::string m_icao;
    };

    CAirfields();
    virtual ~CAirfields();
    CAirfields(const CAirfields&) = delete;
    CAirfields& operator=(const CAirfields&) = delete;

    // Reads "Iata.dat" and "Airfields.xml" from the program folder. True only
    // when both were read; without a usable "Iata.dat" the XML file is not
    // read at all. Call once per object.
    bool Load();
    // The same from the given folder.
    bool Load(const CString& folder);

    // Look-ups upper-case their argument; unknown codes give an empty text.
    CString GetIataFromIcao(const CString& icao) const;
    CString GetIcaoFromIata(const CString& iata) const;
    // Null for an empty or unknown code. The airfield belongs to this object.
    const CAirfield* FindByIcao(const CString& icao) const;
    // The nearest reference airfield within 2 NM (inclusive), or null. Null
    // at once when the latitude or the longitude is zero.
    const CAirfield* FindNearest(double latitude, double longitude) const;

    // Reads the root "airfields" (version "1.0") and its "item" elements;
    // any other element stops the reading.
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;

    size_t GetIcaoAirfieldCount() const { return m_byIcao.size(); }
    size_t GetOtherAirfieldCount() const { return m_withoutIcao.size(); }
    size_t GetCodePairCount() const { return m_byIata.size(); }

private:
    bool LoadIataFile(const CString& path);
    bool LoadXmlFile(const CString& path);
    // One "item" of the XML file: airfields with a 4-character ICAO code go
    // into the map (the first of a code wins), all others into the list.
    void AddAirfield(const CString& name, const CString& icao, double latitude, double longitude);
    // Puts every airfield into the grid that FindNearest searches.
    void BuildGrid();

    // Ordered by the code as read (ordinal comparison), one airfield a code.
    std::vector<CAirfield> m_byIcao;
    std::vector<CAirfield> m_withoutIcao; // file order
    // The code pairs of "Iata.dat" as their single-byte texts, once ordered
    // by the IATA code and once by the ICAO code.
    struct CodePair
    {
        char iata[3];
        char icao[4];
        static std::string_view Iata(const CodePair& p) { return {p.iata, 3}; }
        static std::string_view Icao(const CodePair& p) { return {p.icao, 4}; }
    };
    using CodeOf = std::string_view (*)(const CodePair&);
    std::vector<CodePair> m_byIata;
    std::vector<CodePair> m_byPairIcao;
    // The pair whose code (read by key) is the given one, in a list ordered
    // by that code; null when none.
    static const CodePair* FindPair(const std::vector<CodePair>& sorted, CodeOf key, std::string_view code);

    // The grid of FindNearest: cells of kGridDegrees on both axes, kept as
    // one list ordered by cell. An entry keeps the airfield's place in the
    // order the whole list is searched (by code, then the airfields without
    // one), which decides ties.
    struct GridEntry
    {
        int64_t cell;
        const CAirfield* airfield;
        size_t order;
    };
    std::vector<GridEntry> m_grid;
    // Airfields whose position fits no cell; always compared.
    std::vector<GridEntry> m_outsideGrid;
};
