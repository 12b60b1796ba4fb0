// Symbolic names of the string numbers that the core services use. The
// numbers are fixed: the texts, the configuration and the command ids use
// them. Texts are read through CTranslator.
#pragma once

// "Parser Error: %1": the XML parser's error text when no handler set one.
constexpr unsigned IDS_PARSER_ERROR = 5638;
// "The element \"%1\" holds characters that are not text ..." (bad bytes, control characters).
constexpr unsigned IDS_XML_NOT_TEXT = 6980;
// "Line %1, element \"%2\": \"%3\" is not a valid character reference ..." (an "&" that begins none).
constexpr unsigned IDS_XML_BAD_REFERENCE = 7250;
// The same for attribute "%4" of the element.
constexpr unsigned IDS_XML_BAD_REFERENCE_ATTRIBUTE = 7251;

// Texts that windows of several folders show.
constexpr unsigned IDS_READING_DATA = 6619; // "Reading data..."
constexpr unsigned IDS_FILE_DOES_NOT_EXIST = 6598; // "The file \"%s\" does not exist."
constexpr unsigned IDS_CONNECTING_TO_INTERNET = 6356; // "Connecting to the internet..."

// Texts of the internet client.
constexpr unsigned IDS_NET_NOT_ACTIVATED = 6723; // "The internet connection has not been activated..."
constexpr unsigned IDS_NET_RETRY_QUESTION = 6724; // "There is no internet connection. Please dial up..."
constexpr unsigned IDS_NET_CONNECT_ERROR = 6725; // "An error occured while connecting to the internet.\n(Error: %s)"
constexpr unsigned IDS_NET_WRITE_ERROR = 6726; // "An error occured while writing the file '%s' (%s)."
constexpr unsigned IDS_NET_DOWNLOAD_ERROR = 6727; // "An error occured while downloading the file '%s'."
constexpr unsigned IDS_NET_TOO_LARGE = 6728; // "The answer of '%s' is larger than %s and was not taken."
constexpr unsigned IDS_NET_BAD_ADDRESS = 6729; // "The address is not a web address this program may use..."
constexpr unsigned IDS_NET_NO_PROXY = 6730; // "The proxy server could not be found."
constexpr unsigned IDS_NET_NO_HOST = 6731; // "The server %s could not be found. ..."
constexpr unsigned IDS_NET_NOT_REACHED = 6732; // "The server %s could not be reached."
constexpr unsigned IDS_NET_TIMEOUT_SECOND = 6733; // "The server %s did not answer completely within one second."
constexpr unsigned IDS_NET_TIMEOUT_SECONDS = 6734; // "The server %s did not answer completely within %ld seconds."
constexpr unsigned IDS_NET_BROKE_OFF = 6735; // "The connection to %s broke off before the answer was complete."
constexpr unsigned IDS_NET_NOT_SENT = 6736; // "The request could not be sent to %s."
constexpr unsigned IDS_NET_NOT_SECURE = 6737; // "No secure connection to %s could be made: ..."
constexpr unsigned IDS_NET_TOO_MANY_REDIRECTS = 6738; // "The server %s forwarded the request too often."
constexpr unsigned IDS_NET_NOT_UNDERSTOOD = 6739; // "The answer of %s could not be understood."
constexpr unsigned IDS_NET_NO_MEMORY = 6740; // "There is not enough memory."
constexpr unsigned IDS_NET_NOT_STARTED = 6741; // "The internet access could not be started."
constexpr unsigned IDS_NET_TRANSFER_FAILED = 6742; // "The transfer from %s failed."
constexpr unsigned IDS_NET_NO_SIZE = 6743; // "The server did not give the size of the answer."

// Why a file could not be written.
constexpr unsigned IDS_DISK_FULL = 6744; // "There is no space left on the disk."
constexpr unsigned IDS_NO_WRITE_ACCESS = 6745; // "You do not have write access to this folder."
constexpr unsigned IDS_DISK_WRITE_PROTECTED = 6746; // "The disk is write-protected."
constexpr unsigned IDS_FILE_NOT_WRITTEN = 6747; // "The file could not be written."
constexpr unsigned IDS_FILE_TOO_LARGE = 6865; // "The file would be larger than the system or the disk allows."
constexpr unsigned IDS_FILE_LOCKED = 6871; // "The file is locked by another program."
