// Numbers of the main window's commands, controls, pictures and texts.
#pragma once

// Commands of the main window.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FIRST = 57616;
constexpr int ID_FILE_MRU_LAST = 57631;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_LANGUAGE_ENGLISH = 32789;
constexpr int ID_LANGUAGE_GERMAN = 32790;
constexpr int ID_SETTINGS = 32797;
constexpr int ID_XML_IMPORT = 32798;
constexpr int ID_XML_EXPORT = 32800;
constexpr int ID_PROGRAMS = 32801;
constexpr int ID_PRINT = 32802;
constexpr int ID_EXCEL = 32814;
constexpr int ID_ENTRY_NEW_COMMENT = 32815;
constexpr int ID_ENTRY_NEW_MAIN = 32816;
constexpr int ID_FILE_CLOSE = 32826;
constexpr int ID_ENTRY_NEW_CREDIT = 32831;
constexpr int ID_ENTRY_NEW_EVENT = 32832;
constexpr int ID_HELP_CONTENTS = 32834;
constexpr int ID_FIRST_STEPS = 32835;
constexpr int ID_OPENOFFICE = 32861;
constexpr int ID_ENTRY_NEW_SUM = 32868;
constexpr int ID_FILE_RESTORE = 32869;
constexpr int ID_CHECK_UPDATE = 32871;
constexpr int ID_LAST_PAGE_ONLY = 32883;
constexpr int ID_PDF_EXPORT = 32884;
constexpr int ID_MACSCAN = 32885;
constexpr int ID_OSKAR = 32886;
constexpr int ID_GPX_IMPORT = 32887;
constexpr int ID_GPS_TRACKING = 32888;
constexpr int ID_PROGRAM_FIRST = 33060;
constexpr int ID_PROGRAM_LAST = 33063;

// Navigation folders; each id is also its view-switch command.
constexpr int ID_VIEW_LOG = 32891;
constexpr int ID_VIEW_AIRCRAFT_LOG = 32892;
constexpr int ID_VIEW_COST = 32893;
constexpr int ID_VIEW_AIRCRAFT = 32894;
constexpr int ID_VIEW_TYPE = 32895;
constexpr int ID_VIEW_AIRFIELD = 32896;
constexpr int ID_VIEW_PERSON = 32897;
constexpr int ID_VIEW_NOTE = 32898;

// Navigation items.
constexpr int ID_FILTER_GROUP = 32889;
constexpr int ID_YEAR_GROUP = 32890;
constexpr int ID_FILTER_WORKING = 32849;
constexpr int ID_FILTER_SAVED_FIRST = 32990;
constexpr int ID_FILTER_SAVED_LAST = 33019;
constexpr int ID_YEAR_FIRST = 32921;
constexpr int ID_YEAR_LAST = 32980;
constexpr int ID_FILTER_SAVE = 32844;
constexpr int ID_FILTER_EDIT = 32846;
constexpr int ID_FILTER_DELETE = 32847;
constexpr int MAX_SAVED_FILTERS = 30;
constexpr int MAX_YEARS = 60;

// Pictures.
constexpr int IDI_BROWSE = 347; // the folder of the browse buttons

// Controls.
constexpr int IDC_MAIN_TOOLBAR = 1000;
constexpr int IDC_MAIN_NAVIGATION = 1001;

// Pictures.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_MAINFRAME_H = 129;
constexpr int IDI_FILTER_EDIT = 327;
constexpr int IDI_FILTER_DELETE = 328;
constexpr int IDI_FILTER_SAVE = 330;

// Texts of messages, captions and labels that the code composes.
constexpr int IDS_APP_FOLDER = 6544; // "\n\nFolder: "
constexpr int IDS_APP_REASON = 6545; // "\nReason: "
constexpr int IDS_APP_DATABASE_IS_STILL_OPEN_IN = 6546; // "The database is still open in another program."
constexpr int IDS_APP_CANNOT_BE_WRITTEN = 6547; // "\" cannot be written: "
constexpr int IDS_APP_ARCHIVE_COULD_NOT_BE_OPENED = 6549; // "The archive could not be opened."
constexpr int IDS_APP_COULD_NOT_BE_READ = 6550; // "\" could not be read."
constexpr int IDS_APP_ARCHIVE = 6551; // "The archive \""
constexpr int IDS_APP_COULD_NOT_BE_WRITTEN = 6552; // "\" could not be written: "
constexpr int IDS_APP_COULD_NOT_BE_WRITTEN_2 = 6553; // "\" could not be written."
constexpr int IDS_APP_COULD_NOT_BE_OPENED_IS = 6554; // "\" could not be opened; is it a zip archive?"
constexpr int IDS_APP_COULD_NOT_BE_OPENED = 6555; // "\" could not be opened."
constexpr int IDS_APP_CHECKING_FOR_UPDATE = 6556; // "Checking for update..."
constexpr int IDS_APP_UPDATE_INFORMATION_IS_INVALID = 6557; // "The update information is invalid."
constexpr int IDS_APP_FOLDER_FOR_DOWNLOAD_COULD_NOT = 6558; // "The folder for the download could not be made."
constexpr int IDS_APP_DOWNLOADED_FILE_IS_DAMAGED_WRONG = 6559; // "The downloaded file is damaged (wrong checksum)."
constexpr int IDS_APP_ZIP_ARCHIVE_COULD_NOT_BE = 6560; // "The ZIP archive could not be decompressed."
constexpr int IDS_APP_NEW_VERSION_HAS_BEEN_DOWNLOADED = 6561; // "The new version has been downloaded to:\n\n"
constexpr int IDS_APP_PLEASE_INSTALL_IT_YOURSELF_DO = 6562; // "\n\nPlease install it yourself. Do you want to o..."
constexpr int IDS_APP_ERROR_OCCURED_WHILE_UPDATING_PROGRAM = 6563; // "An error occured while updating the program:"
constexpr int IDS_APP_NO_DATABASE = 6762; // "No database"
constexpr int IDS_APP_CANNOT_CLOSE_WHILE_PRINTING = 6763; // "The application can not be close while you are p..."
constexpr int IDS_APP_KEY_CTRL = 6764; // "Ctrl+"
constexpr int IDS_APP_KEY_SHIFT = 6765; // "Shift+"
constexpr int IDS_APP_SPECIFY_AIRCRAFT_WITH_LOG = 6766; // "Please specify at least on aircraft in the view ..."
constexpr int IDS_APP_ALREADY_RUNNING_NO_ANSWER = 6767; // "Quillaven is already running (process %ld) but d..."
constexpr int IDS_APP_FILE_DOES_NOT_EXIST = 6768; // "The file does not exist:"
constexpr int IDS_APP_SELECT_APPLICATION = 6769; // "Select application"
constexpr int IDS_APP_APPLICATION_FILE = 6770; // "Application file"
constexpr int IDS_APP_NOTHING_TO_PRINT = 6862; // "No logbook is open: there is nothing to print."
