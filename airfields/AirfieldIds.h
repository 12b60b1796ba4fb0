// Numbers of the texts the airfield services show.
#pragma once

// Texts of messages, captions and labels that the code composes.
constexpr int IDS_AF_PAGE_DOES_NOT_MENTION_AIRFIELD = 6602; // "the page does not mention the airfield %s."
constexpr int IDS_AF_PAGE_DOES_NOT_HAVE_EXPECTED = 6603; // "the page does not have the expected layout."
constexpr int IDS_AF_PAGE_COULD_NOT_BE_READ = 6604; // "the page could not be read."
constexpr int IDS_AF_PAGE_GIVES_NO_POSITION_FOR = 6605; // "the page gives no position for %s."
constexpr int IDS_AF_NO_SOURCE_IN_INTERNET_IS = 6606; // "No source in the internet is known for %s."
constexpr int IDS_AF_COUNTRY_LIST_DOES_NOT_NAME = 6607; // "the country's list does not name the airfield %s."
constexpr int IDS_AF_SOURCE = 6771; // "Source:"
