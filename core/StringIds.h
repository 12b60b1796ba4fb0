// Symbolic names of the string numbers that the core services use. The
// numbers are fixed: the texts, the configuration and the command ids use
// them. Texts are read through CTranslator.
#pragma once

// "Parser Error: %1": the XML parser's error text when no handler set one.
constexpr unsigned IDS_PARSER_ERROR = 5638;

// Texts that windows of several folders show.
constexpr unsigned IDS_READING_DATA = 6619; // "Reading data..."
constexpr unsigned IDS_FILE_DOES_NOT_EXIST = 6598; // "The file \"%s\" does not exist."
constexpr unsigned IDS_CONNECTING_TO_INTERNET = 6356; // "Connecting to the internet..."
