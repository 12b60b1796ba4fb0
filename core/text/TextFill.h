// Filling the places of a message text with their values.
#pragma once

#include "platform/Types.h"

#include <initializer_list>

// The text with "%1" ... "%9" replaced by the values, in one pass: a value
// that holds "%2" itself (a path with "%20" in it, a pilot's text) stays as
// it is, and a place without a value is left as it stands.
CString FillIn(const CString& pattern, std::initializer_list<CString> values);
