// Names the program's code uses for framework types.
#pragma once

#include <wx/string.h>
#include <cstdint>

// Wide text of the program. 8-bit texts stay std::string.
using CString = wxString;

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
