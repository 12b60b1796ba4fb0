/*
 * Keeps a built-in table of countries with the first two characters of their ICAO airfield codes,
 * and finds the countries that fit a given code. Fill copies the table into m_countries with
 * German or English names, and Add appends further entries. FindByIcao walks that list in order
 * and lets each CCountry test its own prefix text, so the position in the list decides which of
 * several fitting countries comes first. It answers with a pointer into the list, and handing that
 * pointer back continues the search behind it. Before Fill or Add has run, the searches find
 * nothing.
 */
#include "airfields/Countrys.h"
#include "core/text/Translator.h"

namespace {
// Holds only pointers to literals, so the table needs no construction at start-up; Fill makes the
// CString copies. Of the two names in a row, only the one for the chosen language is copied.
struct CountryRow
{
    const char* code;
    const char* german; // UTF-8
    const char* english;
    // Entries parted by commas without spaces: a two-character prefix such as "OM", or a range
    // such as "YA-YZ" with both ends included. MatchesIcao tells the two kinds apart by their
    // length, so a stray space would make it skip the entry.
    const char* icaoPrefixes;
    // Passed on to CCountry as it stands; HasWebSources asks only whether the text is empty.
    const char* webSources;
};

// In ascending order of the code; callers rely on it (a shared prefix finds
// the country with the smallest code first).
const CountryRow kCountries[] = {
    {"AE", "Vereinigte Arabische Emirate", "United Arab Emirates", "OM", "1@United_Arab_Emirates"},
    {"AF", "Afghanistan", "Afghanistan", "OA", "1@Afghanistan"},
    {"AG", "Antigua und Barbuda", "Antigua and Barbuda", "TA", "1@Antigua_&_Barbuda"},
    {"AI", "Anguilla", "Anguilla", "TQ", "1@Anguilla"},
    {"AL", "Albanien", "Albania", "LA", "1@Albania"},
    {"AM", "Armenien", "Armenia", "UG", "1@Armenia"},
    {"AN", "Niederländische Antillen", "Netherlands Antilles", "TN", "1@Netherlands_Antilles"},
    {"AO", "Angola", "Angola", "FN", "1@Angola"},
    {"AR", "Argentinien", "Argentina", "SA", "1@Argentina"},
    {"AS", "Samoa (amerikanischer Teil)", "American Somoa", "NS", "1@American_Somoa"},
    {"AT", "Österreich", "Austria", "LO", "1@Austria;3;5"},
    {"AU", "Australien", "Australia", "YA-YZ", "1@Australia"},
    {"AW", "Aruba", "Aruba", "TN", "1@Aruba"},
    {"AZ", "Aserbaidschan", "Azerbaijan", "UB", "1@Azerbaijan"},
    {"BA", "Bosnien und Herzegowina", "Bosnia and Herzegovina", "LQ", "1@Bosnia_&_Herzegovia"},
    {"BB", "Barbados", "Barbados", "TB", "1@Barbados"},
    {"BD", "Bangladesch", "Bangladesh", "VG", "1@Bangladesh"},
    {"BE", "Belgien", "Belgium", "EB", "1@Belgium"},
    {"BF", "Burkina Faso", "Burkina Faso", "DF", "1@Burkina"},
    {"BG", "Bulgarien", "Bulgaria", "LB", "1@Bulgaria"},
    {"BH", "Bahrain", "Bahrain", "OB", "1@Bahrain"},
    {"BI", "Burundi", "Burundi", "HB", "1@Burundi"},
    {"BJ", "Benin", "Benin", "DB", "1@Benin"},
    {"BM", "Bermuda", "Bermuda", "TX", "1@Bermuda"},
    {"BN", "Brunei Darussalam", "Brunei Darussalam", "WB", "1@Brunei"},
    {"BO", "Bolivien", "Bolivia", "SL", "1@Bolivia"},
    {"BR", "Brasilien", "Brazil", "SB,SD,SN,SS,SW", "1@Brazil"},
    {"BS", "Bahamas", "Bahamas", "MY", "1@Bahamas_The"},
    {"BT", "Bhutan", "Bhutan", "VQ", "1@Bhutan"},
    {"BW", "Botsuana", "Botswana", "FB", "1@Botswana"},
    {"BY", "Weissrussland", "Belarus", "UM", "1@Belarus"},
    {"BZ", "Belize", "Belize", "MZ", "1@Belize"},
    {"CA", "Kanada", "Canada", "CA-CZ", "1@Canada"},
    {"CF", "Zentralafrikanische Republik", "Central African Republic", "FE", "1@Central_Africa"},
    {"CG", "Kongo, Republik", "Congo", "FC,FZ", "1@Congo;1@Zaire"},
    {"CH", "Schweiz", "Switzerland", "LS", "1@Switzerland"},
    {"CI", "Elfenbeinküste", "Cote D'Ivoire", "DI", "1@Ivory_Coast"},
    {"CK", "Cookinseln", "Cook Islands", "NC", "1@Cook_Islands"},
    {"CL", "Chile", "Chile", "SC,NE", "1@Chile"},
    {"CM", "Kamerun", "Cameroon", "FK", "1@Cameroon"},
    {"CN", "China, Volksrepublik", "China", "RC,VH,VM,ZA-ZZ", "1@China"},
    {"CO", "Kolumbien", "Colombia", "SK", "1@Colombia"},
    {"CR", "Costa Rica", "Costa Rica", "MR", "1@Costa_Rica"},
    {"CU", "Kuba", "Cuba", "MU", "1@Cuba"},
    {"CV", "Kap Verde", "Cape Verde", "GV", "1@Cape_Verde"},
    {"CY", "Zypern", "Cyprus", "LC", "1@Cyprus"},
    {"CZ", "Tschechische Republik", "Czech Republic", "LK", "1@Czech_Republic"},
    {"DE", "Deutschland", "Germany", "ED,ET", "1@Germany;3;4"},
    {"DJ", "Dschibuti", "Djibouti", "HD", "1@Djibouti"},
    {"DK", "Dänemark", "Denmark", "EK,BG", "1@Denmark"},
    {"DM", "Dominica", "Dominica", "TD", "1@Dominica"},
    {"DO", "Dominikanische Republik", "Dominican Republic", "MD", "1@Dominican_Republic"},
    {"DZ", "Algerien", "Algeria", "DA", "1@Algeria"},
    {"EC", "Ecuador", "Ecuador", "SE", "1@Ecuador"},
    {"EE", "Estland", "Estonia", "EE", "1@Estonia"},
    {"EG", "Ägypten", "Egypt", "HE", "1@Egypt"},
    {"ER", "Eritrea", "Eritrea", "HH", "1@Eritrea"},
    {"ES", "Spanien", "Spain", "LE,GC,GE", "1@Spain"},
    {"ET", "Äthiopien", "Ethiopia", "HA", "1@Ethiopia"},
    {"FI", "Finnland", "Finland", "EF", "1@Finland"},
    {"FJ", "Fidschi", "Fiji", "NF", "1@Fiji"},
    {"FK", "Falklandinseln", "Falkland Islands (Malvinas)", "SF", "1@Falkland_Island"},
    {"FR", "Frankreich", "France", "LF", "1@France"},
    {"GA", "Gabun", "Gabon", "FO", "1@Gabon"},
    {"GB", "Grossbritannien", "United Kingdom", "EG,LX", "1@United_Kingdom"},
    {"GD", "Grenada", "Grenada", "TG", "1@Grenada"},
    {"GE", "Georgien", "Georgia", "UG", "1@Georgia"},
    {"GH", "Ghana", "Ghana", "DG", "1@Ghana"},
    {"GI", "Gibraltar", "Gibraltar", "LX", "1@Gibralter"},
    {"GL", "Grönland", "Greenland", "BG", "1@Greenland"},
    {"GM", "Gambia", "Gambia", "GB", "1@Gambia_The"},
    {"GN", "Guinea", "Guinea", "GU", "1@Guinea"},
    {"GQ", "Äquatorialguinea", "Equatorial Guinea", "FG", "1@Equatorial_Guinea"},
    {"GR", "Griechenland", "Greece", "LG", "1@Greece"},
    {"GT", "Guatemala", "Guatemala", "MG", "1@Guatemala"},
    {"GW", "Guinea-Bissau", "Guinea-Bissau", "GG", "1@Guinea-Bissau"},
    {"GY", "Guyana", "Guyana", "SY", "1@Guyana"},
    {"HK", "Hongkong", "Hong Kong", "VH", "1@Hong_Kong"},
    {"HN", "Honduras", "Honduras", "MH", "1@Honduras"},
    {"HR", "Kroatien", "Croatia", "LD", "1@Croatia"},
    {"HT", "Haiti", "Haiti", "MT,CT", "1@Haiti"},
    {"HU", "Ungarn", "Hungary", "LH", "1@Hungary"},
    {"ID", "Indonesien", "Indonesia", "WA,WI,WR", "1@Indonesia"},
    {"IE", "Irland", "Ireland", "EI", "1@Ireland"},
    {"IL", "Israel", "Israel", "LL", "1@Israel"},
    {"IN", "Indien", "India", "VA,VE,VI,VO", "1@India"},
    {"IQ", "Irak", "Iraq", "OR", "1@Iraq"},
    {"IR", "Iran", "Iran, Islamic Republic Of", "OI", "1@Iran"},
    {"IS", "Island", "Iceland", "BI", "1@Iceland"},
    {"IT", "Italien", "Italy", "LI", "1@Italy"},
    {"JM", "Jamaika", "Jamaica", "MK", "1@Jamaica"},
    {"JO", "Jordanien", "Jordan", "OJ", "1@Jordan"},
    {"JP", "Japan", "Japan", "RJ,RO", "1@Japan"},
    {"KE", "Kenia", "Kenya", "HK", "1@Kenya"},
    {"KG", "Kirgisistan", "Kyrgyzstan", "UA", "1@Kyrgyzstan"},
    {"KH", "Kambodscha", "Cambodia", "VD", "1@CambodiaFormerly_Kampuchea"},
    {"KI", "Kiribati", "Kiribati", "NG", "1@Kiribati"},
    {"KM", "Komoren", "Comoros", "FM", "1@Comoros"},
    {"KN", "St. Kitts und Nevis", "Saint Kitts and Nevis", "TK", "1@StChristopher_&_Nevis"},
    {"KR", "Korea, Republik (Südkorea)", "Korea, Republic Of", "RK", "1@Korea_Republic_of"},
    {"KW", "Kuwait", "Kuwait", "OK", "1@Kuwait"},
    {"KY", "Kaimaninseln", "Cayman Islands", "MW", "1@Cayman_Islands"},
    {"KZ", "Kasachstan", "Kazakstan", "UA", "1@Kazakhstan"},
    {"LA", "Laos", "Lao People's Democratic Republic", "VL", "1@Laos"},
    {"LB", "Libanon", "Lebanon", "OL", "1@Lebanon"},
    {"LC", "St. Lucia", "Saint Lucia", "TL", "1@StLucia"},
    {"LK", "Sri Lanka", "Sri Lanka", "VC", "1@Sri_Lanka"},
    {"LR", "Liberia", "Liberia", "GL", "1@Liberia"},
    {"LS", "Lesotho", "Lesotho", "FX", "1@Lesotho"},
    {"LT", "Litauen", "Lithuania", "EY", "1@Lithuania"},
    {"LU", "Luxemburg", "Luxembourg", "EL", "1@Luxembourg"},
    {"LV", "Lettland", "Latvia", "EV", "1@Latvia"},
    {"LY", "Libyen", "Libyan Arab Jamahiriya", "HL", "1@Libya"},
    {"MA", "Marokko", "Morocco", "GM", "1@Morocco"},
    {"MC", "Monaco", "Monaco", "LN", ""},
    {"MD", "Moldawien", "Moldova, Republic Of", "LU", "1@Moldova"},
    {"MG", "Madagaskar", "Madagascar", "FM", "1@Madagascar"},
    {"MH", "Marshallinseln", "Marshall Islands", "EN,PK", "1@Marshall_Islands_Repof"},
    {"MK", "Mazedonien", "Macedonia, The Former Yugoslav Republic Of", "LW", "1@Macedonia"},
    {"ML", "Mali", "Mali", "GA", "1@Mali"},
    {"MM", "Myanmar", "Myanmar", "VB,VY", ""},
    {"MO", "Macau", "Macau", "VM", "1@Macau"},
    {"MP", "Nördliche Marianen", "Northern Mariana Islands", "PG", "1@Northern_Mariana_Islands"},
    {"MR", "Mauretanien", "Mauritania", "GQ", "1@Mauritania"},
    {"MS", "Montserrat", "Montserrat", "TR", ""},
    {"MT", "Malta", "Malta", "LM", "1@Malta"},
    {"MU", "Mauritius", "Mauritius", "FI", "1@Mauritius"},
    {"MV", "Malediven", "Maldives", "VR", "1@Maldives"},
    {"MW", "Malawi", "Malawi", "FW", "1@Malawi"},
    {"MX", "Mexiko", "Mexico", "MM", "1@Mexico"},
    {"MY", "Malaysia", "Malaysia", "WB,WM", "1@Malaysia"},
    {"MZ", "Mosambik", "Mozambique", "FQ", "1@Mozambique"},
    {"NA", "Namibia", "Namibia", "FY", "1@Namibia"},
    {"NC", "Neukaledonien", "New Caledonia", "NW", "1@New_Caledonia"},
    {"NE", "Niger", "Niger", "DR", "1@Niger"},
    {"NG", "Nigeria", "Nigeria", "DN", "1@Nigeria"},
    {"NI", "Nicaragua", "Nicaragua", "MN", "1@Nicaragua"},
    {"NL", "Niederlande", "Netherlands", "EH", "1@Netherlands"},
    {"NO", "Norwegen", "Norway", "EN", "1@Norway"},
    {"NP", "Nepal", "Nepal", "VN", "1@Nepal"},
    {"NR", "Nauru", "Nauru", "AN", "1@Nauru"},
    {"NZ", "Neuseeland", "New Zealand", "NZ,PL", "1@New_Zealand"},
    {"OM", "Oman", "Oman", "OO", "1@Oman"},
    {"PA", "Panama", "Panama", "MP", "1@Panama"},
    {"PE", "Peru", "Peru", "SP", "1@Peru"},
    {"PF", "Französisch-Polynesien", "French Polynesia", "NT", "1@French_Polynesia"},
    {"PG", "Papua-Neuguinea", "Papua New Guinea", "AY", "1@Papua_New_Guinea"},
    {"PH", "Philippinen", "Philippines", "RP", "1@Philippines"},
    {"PK", "Pakistan", "Pakistan", "OP", "1@Pakistan"},
    {"PL", "Polen", "Poland", "EP", "1@Poland"},
    {"PR", "Puerto Rico", "Puerto Rico", "TJ", "1@Puerto_Rico"},
    {"PT", "Portugal", "Portugal", "LP", "1@Portugal"},
    {"PY", "Paraguay", "Paraguay", "SG", "1@Paraguay"},
    {"QA", "Katar", "Qatar", "OT", "1@Qatar"},
    {"RE", "Réunion", "Reunion", "FM", "1@Reunion"},
    {"RO", "Rumänien", "Romania", "LR", "1@Romania"},
    {"RU", "Russland", "Russian Federation", "UA,UE,UH,UI,UL,UN,UO,UR,US,UU,UW", "1@Russia"},
    {"RW", "Ruanda", "Rwanda", "HR", "1@Rwanda"},
    {"SA", "Saudi-Arabien", "Saudi Arabia", "OE", "1@Saudi_Arabia"},
    {"SB", "Salomonen", "Solomon Islands", "AG", "1@Solomon_Island"},
    {"SC", "Seychellen", "Seychelles", "FS", "1@Seychelles"},
    {"SD", "Sudan", "Sudan", "HS", "1@Sudan"},
    {"SE", "Schweden", "Sweden", "ES", "1@Sweden"},
    {"SG", "Singapur", "Singapore", "WS", "1@Singapore"},
    {"SI", "Slowenien", "Slovenia", "LJ", "1@Slovenia"},
    {"SK", "Slowakei", "Slovakia", "LZ", "1@Slovakia_Republic"},
    {"SL", "Sierra Leone", "Sierra Leone", "GF", "1@Sierra_Leone"},
    {"SN", "Senegal", "Senegal", "GO", "1@Senegal"},
    {"SO", "Somalia", "Somalia", "HC", "1@Somalia"},
    {"SR", "Suriname", "Suriname", "SM", "1@Suriname"},
    {"ST", "São Tomé und Príncipe", "Sao Tome and Principe", "FP", "1@Sao_Tome_&_Principe"},
    {"SV", "El Salvador", "El Salvador", "MS", "1@El_Salvador"},
    {"SY", "Syrien", "Syrian Arab Republic", "OS", "1@Syria"},
    {"SZ", "Swasiland", "Swaziland", "FD", "1@Swaziland"},
    {"TC", "Turks- und Caicosinseln", "Turks and Caicos Islands", "MB", "1@Turks_&_Caicos_Islands"},
    {"TD", "Tschad", "Chad", "FT", "1@Chad"},
    {"TG", "Togo", "Togo", "DX", "1@Togo"},
    {"TH", "Thailand", "Thailand", "VT", "1@Thailand"},
    {"TJ", "Tadschikistan", "Tajikistan", "UT", "1@Tajikistan"},
    {"TM", "Turkmenistan", "Turkmenistan", "UT", "1@Turkmenistan"},
    {"TN", "Tunesien", "Tunisia", "DT", "1@Tunisia"},
    {"TO", "Tonga", "Tonga", "NF", "1@Tonga"},
    {"TP", "Osttimor", "East Timor", "WP", "1@East_Timor"},
    {"TR", "Türkei", "Turkey", "LT", "1@Turkey"},
    {"TT", "Trinidad und Tobago", "Trinidad and Tobago", "TT", "1@Trinidad_&_Tobago"},
    {"TV", "Tuvalu", "Tuvalu", "NG", ""},
    {"TW", "Taiwan", "Taiwan", "RC", "1@Taiwan"},
    {"TZ", "Tansania", "Tanzania, United Republic Of", "HT", "1@Tanzania_United_Repof"},
    {"UA", "Ukraine", "Ukraine", "UK", "1@Ukraine"},
    {"UG", "Uganda", "Uganda", "HU", "1@Uganda"},
    {"US", "Vereinigte Staaten von Amerika", "United States", "K0-K9,KA-KZ,XA-XZ,PA,PB,PF,PJ,PL,PM,PO,PP,PH,PW", "2"},
    {"UY", "Uruguay", "Uruguay", "SU", "1@Uruguay"},
    {"UZ", "Usbekistan", "Uzbekistan", "UT", "1@Uzbekistan"},
    {"VC", "St. Vincent und die Grenadinen", "Saint Vincent and the Grenadines", "TV", "1@StVincent_&_Grenadines"},
    {"VE", "Venezuela", "Venezuela", "SV", "1@Venezuela"},
    {"VI", "Amerikanische Jungferninseln", "Virgin Islands, U.S.", "MI,TI", "1@Virgin_Islands"},
    {"VN", "Vietnam", "Viet Nam", "VV", "1@Vietnam"},
    {"VU", "Vanuatu", "Vanuatu", "NV", "1@Vanuatu"},
    {"WF", "Wallis und Futuna", "Wallis and Futuna", "NL", "1@Wallis_&_Futuna"},
    {"WS", "West Samoa (Savaii, Upola)", "Samoa", "NS", "1@Western_Samoa"},
    {"YE", "Jemen", "Yemen", "OY", "1@Yemen"},
    {"YU", "Serbien und Montenegro", "Serbia and Montenegro", "LY", "6"},
    {"ZA", "Südafrika", "South Africa", "FA", "1@South_Africa"},
    {"ZM", "Sambia", "Zambia", "FL", "1@Zambia"},
    {"ZW", "Simbabwe", "Zimbabwe", "FV", "1@Zimbabwe"},
};

// The first two characters of an ICAO code, upper-cased.
CString IcaoPrefix(const CString& icao) { return icao.Left(2).Upper(); }
} // namespace

CCountry::CCountry() = default;

// The prefix text is stored without a check of its form and is taken apart anew on each call of
// MatchesIcao.
CCountry::CCountry(const CString& code, const CString& name, const CString& icaoPrefixes, const CString& webSources)
    : m_code(code),
      m_name(name),
      m_icaoPrefixes(icaoPrefixes),
      m_webSources(webSources)
{
}

CCountry::~CCountry() = default;

// Gives "AT - Österreich" after a German Fill and "AT - Austria" after an English one.
CString CCountry::GetDisplayText() const { return m_code + " - " + m_name; }

bool CCountry::HasWebSources() const { return !m_webSources.empty(); }

// Looks only at the first two characters, so "EDDF" and the bare "ED" both match the list "ED,ET".
// Entries are tried from left to right, and the first that fits ends the search.
bool CCountry::MatchesIcao(const CString& icao) const
{
    // Only the code is upper-cased, not the prefix list: "eddf" is found, but a list handed to the
    // constructor has to be in capitals already.
    const CString prefix = IcaoPrefix(icao);
    size_t start = 0;
    // A start equal to the length is still let in. An empty list therefore gives one empty entry,
    // which has neither of the accepted lengths, and the result is false.
    while (start <= m_icaoPrefixes.length())
    {
        size_t end = m_icaoPrefixes.find(',', start);
        // The last entry has no comma behind it. If end stayed at npos, end + 1 would wrap round
        // to 0 and the loop would begin the list again without end.
        if (end == CString::npos)
            end = m_icaoPrefixes.length();
        const CString token = m_icaoPrefixes.substr(start, end - start);
        // Entries of a length other than 2 or 5 are passed over silently, among them the empty one
        // that a doubled or trailing comma leaves.
        if (token.length() == 2)
        {
            if (token == prefix)
                return true;
        }
        else if (token.length() == 5)
        {
            // A range is a plain text comparison on its first and last two characters; the
            // character between them is not looked at. For "KJFK" and the list "K0-K9,KA-KZ", the
            // prefix "KJ" is above "K9", because letters sort after digits, so the first range
            // fails and the second one matches. A lone "K" sorts before both "K0" and "KA" and
            // matches neither.
            if (token.Left(2).compare(prefix) <= 0 && prefix.compare(token.Right(2)) <= 0)
                return true;
        }
        // Steps over the comma. After the last entry this is the length plus one, which ends the
        // loop.
        start = end + 1;
    }
    return false;
}

CCountrys::CCountrys() = default;

CCountrys::~CCountrys() = default;

// Takes the language as it is at this moment. The names are copied, so a later change of language
// shows only after another Fill.
void CCountrys::Fill() { Fill(CTranslator::GetLanguage()); }

// Replaces the whole list, entries from Add included. CCountry pointers obtained earlier are
// invalid afterwards and must not be passed to FindByIcao as the place to go on from.
void CCountrys::Fill(int language)
{
    // Language 0 selects the German names; any other number gives the English ones.
    const bool german = language == 0;
    m_countries.clear();
    // The number of rows is known, so the room is set aside once instead of growing while the rows
    // are copied.
    m_countries.reserve(std::size(kCountries));
    for (const CountryRow& row : kCountries)
    {
        // The names are decoded explicitly as UTF-8, because letters such as the first of
        // "Österreich" would otherwise depend on the default conversion. The other columns are
        // plain ASCII and need no such care. Rows keep their table order, on which the order of
        // the FindByIcao results rests.
        m_countries.emplace_back(row.code, CString::FromUTF8(german ? row.german : row.english), row.icaoPrefixes,
                                 row.webSources);
    }
}

// Appends without sorting and without looking for an equal code. An added country is therefore
// found by FindByIcao only after the fitting table rows, and growing the list may move its
// elements, so pointers taken before should be fetched again.
int CCountrys::Add(const CCountry& country)
{
    m_countries.push_back(country);
    return GetSize() - 1;
}

// Goes through the list from the front, since entries from Add need not follow the order of the
// codes. Of equal codes the first is returned, or -1 when there is none. The comparison is exact:
// "de" does not find "DE".
int CCountrys::FindIndexByCode(const CString& code) const
{
    for (size_t i = 0; i < m_countries.size(); ++i)
    {
        if (m_countries[i].GetCode() == code)
            return static_cast<int>(i);
    }
    return -1;
}

// Compares addresses, not contents: the pointer must lead to an element of this very list. A copy
// of a country gives -1 even when all its texts are equal, and so does null.
int CCountrys::IndexOf(const CCountry* country) const
{
    for (size_t i = 0; i < m_countries.size(); ++i)
    {
        if (&m_countries[i] == country)
            return static_cast<int>(i);
    }
    return -1;
}

// Lists all countries that share a prefix, one a call: start with null and pass each result as the
// next "after" until null comes back. With the filled table, "UTDD" gives TJ, then TM, then UZ,
// then null; "VHHH" gives CN before HK.
const CCountry* CCountrys::FindByIcao(const CString& icao, const CCountry* after) const
{
    // Two characters are the least that can be compared with a prefix.
    if (icao.length() < 2)
        return nullptr;
    size_t first = 0;
    if (after != nullptr)
    {
        // A pointer that is not in the list ends the search. Without the check below, the -1 would
        // become a start at 0, and a caller going from result to result could circle through the
        // list for ever.
        const int index = IndexOf(after);
        if (index < 0)
            return nullptr;
        // Starts behind the previous result, so that the same country is not returned again.
        // Behind the last entry this equals the size, the loop does not run and the result is
        // null.
        first = static_cast<size_t>(index) + 1;
    }
    for (size_t i = first; i < m_countries.size(); ++i)
    {
        // The address handed out belongs to this list and stays usable only until Fill or Add
        // changes it.
        if (m_countries[i].MatchesIcao(icao))
            return &m_countries[i];
    }
    return nullptr;
}
