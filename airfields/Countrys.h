// The built-in country table: ISO code, name in the program language, ICAO
// location-indicator prefixes and the web sources that know the country's
// airfields.
#pragma once

#include "platform/Types.h"

#include <vector>

class CCountry
{
public:
    CCountry();
    CCountry(const CString& code, const CString& name, const CString& icaoPrefixes, const CString& webSources);
    CCountry(const CCountry& other) = default;
    CCountry& operator=(const CCountry& other) = default;
    virtual ~CCountry();

    const CString& GetCode() const { return m_code; }
    const CString& GetName() const { return m_name; }
    const CString& GetIcaoPrefixes() const { return m_icaoPrefixes; }
    const CString& GetWebSources() const { return m_webSources; }
    // Code, " - " and name, as the country choosers show it.
    CString GetDisplayText() const;
    bool HasWebSources() const;
    // True when the first two characters of the ICAO code (upper-cased) equal
    // one of the two-character prefixes or lie within one of the ranges
    // ("KA-KZ") of the prefix list.
    bool MatchesIcao(const CString& icao) const;

private:
    CString m_code;
    CString m_name;
    CString m_icaoPrefixes; // "ED,ET" or "K0-K9,KA-KZ", no blanks
    CString m_webSources; // "1@Germany;3;4": entries separated by ";"
};

class CCountrys
{
public:
    CCountrys();
    virtual ~CCountrys();

    // Empties the table and adds every country, named in the program language.
    void Fill();
    // The same with the language given: 0 German, anything else English.
    void Fill(int language);

    int GetSize() const { return static_cast<int>(m_countries.size()); }
    int GetCount() const { return GetSize(); }
    const CCountry& GetAt(int index) const { return m_countries.at(static_cast<size_t>(index)); }
    const CCountry& operator[](int index) const { return GetAt(index); }
    void RemoveAll() { m_countries.clear(); }
    int Add(const CCountry& country);

    // Index of the first country with exactly this code (case counts), or -1.
    int FindIndexByCode(const CString& code) const;
    // Index of that very entry, -1 for null or a pointer outside the table.
    int IndexOf(const CCountry* country) const;
    // The next country after "after" (from the first when null) whose
    // prefixes match the ICAO code; null when none does, when the code has
    // fewer than two characters, or when "after" is not an entry here.
    const CCountry* FindByIcao(const CString& icao, const CCountry* after = nullptr) const;

private:
    std::vector<CCountry> m_countries;
};
