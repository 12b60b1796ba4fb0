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
// A document that is not well-formed XML: "Line %1: %2; ..." with what is
// wrong as %2, one of the texts after it.
// "Line %1: %2; the document is not well-formed XML."
constexpr unsigned IDS_XML_NOT_WELL_FORMED = 7380;
// The same, in the element "%3".
constexpr unsigned IDS_XML_NOT_WELL_FORMED_IN = 7381;
// What is wrong: markup XML does not allow there.
constexpr unsigned IDS_XML_MARKUP_NOT_ALLOWED = 7382;
// What is wrong: attribute "%1" given twice.
constexpr unsigned IDS_XML_DUPLICATE_ATTRIBUTE = 7383;
// What is wrong: a "<" in the value of attribute "%1".
constexpr unsigned IDS_XML_LESS_THAN_IN_VALUE = 7384;
// What is wrong: "]]>" in the text.
constexpr unsigned IDS_XML_CDATA_END_IN_TEXT = 7385;
// What is wrong: content after the root element.
constexpr unsigned IDS_XML_AFTER_ROOT = 7386;
// What is wrong: the encoding "%1" is not read.
constexpr unsigned IDS_XML_UNKNOWN_ENCODING = 7387;
// What is wrong: an end tag that does not close the open element "%1".
constexpr unsigned IDS_XML_END_TAG_MISMATCH = 7389;
// What is wrong: the document ends with element "%1" open.
constexpr unsigned IDS_XML_ELEMENT_NOT_CLOSED = 7390;
// What is wrong: the document holds no element.
constexpr unsigned IDS_XML_NO_ELEMENT = 7391;
// What is wrong: the document ends inside a tag, comment or section.
constexpr unsigned IDS_XML_ENDS_INSIDE = 7392;
// What is wrong: bytes that are no character, or a control character.
constexpr unsigned IDS_XML_NOT_A_CHARACTER = 7393;
// What is wrong: an XML declaration not at the start.
constexpr unsigned IDS_XML_MISPLACED_DECLARATION = 7394;
// What is wrong: elements nested deeper than %1 levels.
constexpr unsigned IDS_XML_TOO_DEEP = 7395;
// What is wrong: UTF-16 without byte-order mark and without XML declaration.
constexpr unsigned IDS_XML_UTF16_WITHOUT_MARK = 7396;
// What is wrong: a standalone document refers to the undeclared parameter entity "%1".
constexpr unsigned IDS_XML_UNDECLARED_PARAMETER_ENTITY = 7397;
// What is wrong: the declaration names encoding "%1", the document is written in %2.
constexpr unsigned IDS_XML_WRONG_ENCODING = 7398;
// A well-formed document of a kind the program does not read: "Line %1: %2;
// the program does not read such documents." with the reason as %2.
constexpr unsigned IDS_XML_NOT_READ = 7460;
// The same, in the element "%3".
constexpr unsigned IDS_XML_NOT_READ_IN = 7461;
// Not read: the document type declaration declares entities.
constexpr unsigned IDS_XML_DECLARES_ENTITIES = 7462;
// Not read: a name holds the character "%1" (U+%2), which only the fifth
// edition of XML 1.0 allows in names.
constexpr unsigned IDS_XML_FIFTH_EDITION_NAME = 7463;

// Texts that windows of several folders show.
constexpr unsigned IDS_READING_DATA = 6619; // "Reading data..."
constexpr unsigned IDS_FILE_DOES_NOT_EXIST = 6598; // "The file \"%s\" does not exist."
constexpr unsigned IDS_CONNECTING_TO_INTERNET = 6356; // "Connecting to the internet..."

// Texts of the internet client.
constexpr unsigned IDS_NET_NOT_ACTIVATED = 6723; // "The internet connection has not been activated..."
constexpr unsigned IDS_NET_RETRY_QUESTION = 6724; // "There is no internet connection. Please check..."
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

// The settings file could not be read: "%1" the file, "%2" what is wrong and
// in which line, "%3" where it was kept, "%4" the backup read instead.
constexpr unsigned IDS_CONFIG_UNREADABLE_BACKUP_READ = 7294;
// The same without a backup: what was read up to the fault applies.
constexpr unsigned IDS_CONFIG_UNREADABLE = 7295;
// The settings file could not be written: "%1" the file, "%2" why.
constexpr unsigned IDS_CONFIG_NOT_SAVED = 7400;
// The same when the backup could not be read either: "%5" what is wrong
// with the backup; the defaults apply.
constexpr unsigned IDS_CONFIG_UNREADABLE_BACKUP_TOO = 7427;
// The installed edition's settings file was damaged: "%1" the file, "%2"
// the first damage (one of the texts below), "%3" where it was kept.
constexpr unsigned IDS_SETTINGS_DAMAGED_KEPT = 7420;
// The first damage, "%1" its line: no "=", an open "[", "%2" after a
// section's "]", the entry "%2" a second time (first in line "%3"), bytes
// that are no UTF-8; and a damage the reader found without a line.
constexpr unsigned IDS_SETTINGS_LINE_NO_EQUALS = 7421;
constexpr unsigned IDS_SETTINGS_LINE_OPEN_SECTION = 7422;
constexpr unsigned IDS_SETTINGS_LINE_AFTER_SECTION = 7423;
constexpr unsigned IDS_SETTINGS_LINE_REPEATED = 7424;
constexpr unsigned IDS_SETTINGS_LINE_NOT_UTF8 = 7425;
constexpr unsigned IDS_SETTINGS_DAMAGED_OTHER = 7426;
// An entry marked unchangeable: "%1" its line, "%2" its name.
constexpr unsigned IDS_SETTINGS_LINE_IMMUTABLE = 7434;
// A section a second time: "%1" its line, "%2" its name, "%3" its first line.
constexpr unsigned IDS_SETTINGS_SECTION_REPEATED = 7435;
// The settings file is there but cannot be read; it is left as it is: "%1"
// the file, "%2" why; the defaults apply, or those of the backup "%3".
constexpr unsigned IDS_CONFIG_CANNOT_READ = 7428;
constexpr unsigned IDS_CONFIG_CANNOT_READ_BACKUP = 7429;
// Why a file cannot be read: no permission, a folder in its place, an error
// of the disk.
constexpr unsigned IDS_READ_NO_PERMISSION = 7430;
constexpr unsigned IDS_FOLDER_IN_PLACE_OF_FILE = 7431;
constexpr unsigned IDS_READ_DISK_ERROR = 7432;
// Why a whole-file copy or move of a database file failed: "%1" the file,
// "%2" the system's words.
constexpr unsigned IDS_DB_FILE_NOT_READ = 7440;
constexpr unsigned IDS_DB_NOTHING_MADE_BESIDE = 7441;
constexpr unsigned IDS_DB_FILE_NOT_WRITTEN = 7442;
constexpr unsigned IDS_DB_FILE_NOT_REPLACED = 7443;
// The file to copy or move is not there: "%1" the file.
constexpr unsigned IDS_DB_FILE_MISSING = 7444;
// Why a file could not be read or written where the program has no words
// of its own for the cause: "%1" the system's words.
constexpr unsigned IDS_FILE_NOT_READ_BECAUSE = 7445;
constexpr unsigned IDS_FILE_NOT_WRITTEN_BECAUSE = 7446;
// The installed edition's settings file cannot be written: "%1" the file,
// "%2" why.
constexpr unsigned IDS_SETTINGS_NOT_WRITABLE = 7433;
