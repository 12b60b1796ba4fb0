// Text tools for the program's web access: percent-encoding of query values
// and cutting an element out of an HTML page into a fragment that the XML
// parser reads. Pages come from the web, so every step stays within the text
// whatever it holds.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

// Percent-encodes the reserved and unsafe characters, control characters and
// every character above 127 (as its Windows-1252 byte).
CString UrlEncode(const CString& text);

// Cuts the occurrence-th element of the tag (lower case) out of the page,
// through the closingCount-th end tag of that name behind its start, and
// makes it readable for the XML parser. On false the page holds the input
// with only the upper-case forms of the tag normalized.
bool ExtractHtmlElement(const CString& tag, CString& page, int occurrence, int closingCount);

// The steps of ExtractHtmlElement.
void QuoteHtmlAttributes(CString& text);
void BalanceHtmlTags(CString& text);
bool IsInTagList(const CString& list, const CString& name);
bool IsTagOpen(const std::vector<CString>& stack, const CString& name);
bool ClosesImplicitly(const CString& openName, const CString& newName);
bool MustCloseBefore(const std::vector<CString>& stack, const CString& name);
