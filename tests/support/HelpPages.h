// The program's help pages as a browser reads them: whether a page of the
// language folder ("de", "en") has a section of that name, read by libxml2's
// HTML reader (xmllint), apart from the program.
#pragma once

#include "support/Capture.h"

#include <string>

inline bool HelpPageHasSection(const std::string& language, const std::string& page, const std::string& section)
{
    const std::string file = std::string(QV_SOURCE_DIR) + "/res/help/" + language + "/" + page;
    const std::string found =
        Capture("xmllint --html --xpath \"count(//*[@id='" + section + "'] | //a[@name='" + section + "'])\" '" +
                file + "' 2>/dev/null");
    return found.rfind("1", 0) == 0;
}
