// Symbolic names of the string numbers that the core services use. The
// numbers are fixed: the texts, the configuration and the command ids use
// them. Texts are read through CTranslator.
#pragma once

// "Parser Error: %1": the XML parser's error text when no handler set one.
constexpr unsigned IDS_PARSER_ERROR = 5638;
