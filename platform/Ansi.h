// "The ANSI code page": Windows-1252, one byte per character. Characters it
// cannot show become '?'.
#pragma once

#include <wx/string.h>
#include <string>

char KxAnsiFromChar(wchar_t c);
wchar_t KxCharFromAnsi(unsigned char b);
std::string KxToAnsi(const wxString& text);
wxString KxFromAnsi(const std::string& bytes);
