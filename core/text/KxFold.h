// Letter-case folding for all of Unicode, as the logbook compares names: the
// database's text collation and LIKE use it, and so do in-memory name checks,
// so both always agree on what counts as "the same name".
#pragma once

#include <wx/string.h>
#include <cstddef>
#include <string_view>

// The case-folded form of one character (upper and lower case map to the same
// character; final sigma to sigma).
char32_t KxFoldChar(char32_t c);

// The text with every character folded.
wxString KxFoldCase(const wxString& text);

// Compares two texts ignoring letter case: < 0, 0 or > 0. Texts that differ
// only in letter case compare equal; accented Latin letters sort beside their
// base letter ("Ärger" sorts between "Arbeit" and "Arzt", not after "Zander").
int KxCompareNoCase(const wxString& a, const wxString& b);
inline bool KxEqualsNoCase(const wxString& a, const wxString& b) { return KxCompareNoCase(a, b) == 0; }

// The same comparison on UTF-8 bytes (used by the database collation).
int KxCompareNoCaseUtf8(std::string_view a, std::string_view b);

// A byte string whose plain byte order (memcmp, shorter prefix first) is the
// order of KxCompareNoCaseUtf8: texts that compare equal get the same key.
// A list sorted by such keys needs no call of the collation per comparison.
void KxSortKeyUtf8(std::string_view text, std::string& key);

// LIKE matching on UTF-8 texts, ignoring letter case: "%" any run of
// characters, "_" one character, "[abc]", "[a-z]" and "[!a-z]" one
// character of (or not of) a set, as the Jet engine's LIKE does. An escape
// character (0 for none) makes the next pattern character literal.
bool KxLikeUtf8(std::string_view pattern, std::string_view text, char32_t escape = 0);
