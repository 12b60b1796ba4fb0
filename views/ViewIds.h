// Numbers of the list views' commands, controls, pictures and texts.
#pragma once

// Navigation folders.
constexpr int ID_FOLDER_LOG = 32891;
constexpr int ID_FOLDER_AIRCRAFT_LOG = 32892;
constexpr int ID_FOLDER_COST = 32893;
constexpr int ID_FOLDER_AIRCRAFT = 32894;
constexpr int ID_FOLDER_TYPE = 32895;
constexpr int ID_FOLDER_AIRFIELD = 32896;
constexpr int ID_FOLDER_PERSON = 32897;
constexpr int ID_FOLDER_NOTE = 32898;

// Commands of the views.
constexpr int ID_LOG_NEW_SUM_ENTRY = 32868;
constexpr int ID_LOG_ALTITUDE_CHART = 32791;
constexpr int ID_LOG_GPS_ALTITUDE_CHART = 32792;
constexpr int ID_LOG_GOOGLE_EARTH = 32793;
constexpr int ID_LOG_GPS_EXPORT = 32794;
constexpr int ID_LOG_GPS_IMPORT = 32795;
constexpr int ID_LOG_GPS_DELETE = 32796;
constexpr int ID_COST_NEW_CREDIT = 32831;
constexpr int ID_NOTE_NEW_EVENT = 32832;
constexpr int ID_YEAR_ALL = 32920;
constexpr int ID_YEAR_FIRST = 32921;
constexpr int ID_YEAR_LAST = 32980;

// Controls.
constexpr int IDC_VIEW_LIST = 1194;
constexpr int IDC_VIEW_TABS = 1829;

// Pictures.
constexpr int IDI_VIEW_LOG = 231;
constexpr int IDI_VIEW_COST = 234;
constexpr int IDI_VIEW_PERSON = 241;
constexpr int IDI_VIEW_NOTE = 270;
constexpr int IDI_ROW_BLANK = 314;
constexpr int IDI_ROW_ALTITUDES = 315;
constexpr int IDI_ROW_GPS = 316;

// Texts.
constexpr int IDS_LOG_NEW_SUM_ENTRY = 4515;
constexpr int IDS_GPS_EXPORT = 4524;
constexpr int IDS_GOOGLE_EARTH = 4525;
constexpr int IDS_HEIGHT_CHART = 4527;
constexpr int IDS_GPS_IMPORT = 4528;
constexpr int IDS_GPS_DELETE = 4529;
constexpr int IDS_QUILLAVEN = 5034;
constexpr int IDS_ENTRY_NEW = 5043;
constexpr int IDS_ENTRY_EDIT = 5044;
constexpr int IDS_ENTRY_DELETE = 5045;
constexpr int IDS_COST_TITLE = 5012;
constexpr int IDS_PERSON_TITLE = 5013;
constexpr int IDS_NOTE_NEW = 5035;
constexpr int IDS_COST_EDIT = 5047;
constexpr int IDS_COST_DELETE = 5048;
constexpr int IDS_PERSON_NEW = 5049;
constexpr int IDS_PERSON_EDIT = 5050;
constexpr int IDS_PERSON_DELETE = 5051;
constexpr int IDS_COST_NEW_CREDIT = 5054;
constexpr int IDS_COST_NEW_DEBIT = 5055;
constexpr int IDS_COST_EDIT_CREDIT = 5056;
constexpr int IDS_COST_EDIT_DEBIT = 5057;
constexpr int IDS_COST_DELETE_CREDIT = 5058;
constexpr int IDS_COST_DELETE_DEBIT = 5059;
constexpr int IDS_NOTE_EDIT = 5061;
constexpr int IDS_NOTE_DELETE = 5062;
constexpr int IDS_EVENT_NEW = 5075;
constexpr int IDS_EVENT_EDIT = 5076;
constexpr int IDS_EVENT_DELETE = 5152;
constexpr int IDS_DELETE_FAILED = 5545;
constexpr int IDS_LOG_DELETE_QUESTION = 5560;
constexpr int IDS_COST_DELETE_QUESTION = 5570;
constexpr int IDS_PERSON_DELETE_QUESTION = 5589;
constexpr int IDS_NOTE_DELETE_QUESTION = 5609;
constexpr int IDS_EVENT_DELETE_QUESTION = 5658;
constexpr int IDS_FILTER_OFF_CAPTION = 5577;
constexpr int IDS_FILTER_OFF_QUESTION = 5578;
constexpr int IDS_YES = 6002;
constexpr int IDS_DATE = 6016;
constexpr int IDS_TOTAL = 6024;
constexpr int IDS_FROM = 6031;
constexpr int IDS_NAME = 6101;
constexpr int IDS_NOTE = 6102;
constexpr int IDS_STUDENT = 6122;
constexpr int IDS_INSTRUCTOR = 6124;
constexpr int IDS_CREW = 6181;
constexpr int IDS_PASSENGER = 6182;
constexpr int IDS_CABIN_CREW = 6216;
constexpr int IDS_CREDIT = 6219;
constexpr int IDS_DEBIT = 6220;
constexpr int IDS_PLUS = 6221;
constexpr int IDS_MINUS = 6222;
constexpr int IDS_ACCOUNT = 6223;
constexpr int IDS_BALANCE_PROFIT = 6224;
constexpr int IDS_BALANCE_LOSS = 6225;
constexpr int IDS_BALANCE_CREDIT = 6226;
constexpr int IDS_BALANCE_DEBIT = 6227;
constexpr int IDS_BALANCED = 6228;
constexpr int IDS_PAYMENTS = 6229;
constexpr int IDS_PROFIT_LOSS = 6230;
constexpr int IDS_ALL_PILOTS = 6231;
constexpr int IDS_EVENTS = 6342;
constexpr int IDS_NOTES = 6343;
constexpr int IDS_EVENT = 6344;
constexpr int IDS_REMINDER = 6345;
constexpr int IDS_FILTERED = 6165;

// Texts of messages, captions and labels that the code composes.
constexpr int IDS_VIEW_INITIALIZE = 6533; // "Initialize..."
constexpr int IDS_VIEW_SEARCHING_AIRFIELD = 6534; // "Searching airfield "
constexpr int IDS_VIEW_THERE_ARE_NOT_AIRFIELDS_THAT = 6535; // "There are not airfields that could be actualized."
constexpr int IDS_VIEW_OUT_OF_AIRFIELDS_HAVE_BEEN = 6536; // "%d out of %d airfields have been actualized."
constexpr int IDS_VIEW_NO_AIRFIELD_COULD_BE_ACTUALIZED = 6537; // "No airfield could be actualized."
constexpr int IDS_VIEW_ALL_AIRFIELDS_HAVE_ACTUAL_DATA = 6538; // "All airfields have actual data."
constexpr int IDS_VIEW_OUT_OF_AIRFIELDS_COULD_NOT = 6539; // "%d out of %d airfields could not be actualized."
constexpr int IDS_VIEW_ACTUALIZING_AIRFIELDS = 6540; // "Actualizing airfields"
constexpr int IDS_VIEW_COMPUTER_IS_NOT_CONNECTED_TO = 6541; // "The computer is not connected to the internet. D..."
constexpr int IDS_VIEW_REPLACE_COORDINATES_ANYWAY = 6542; // "replace the coordinates anyway?"
constexpr int IDS_VIEW_SET_EMPTY_COORDINATES_ANYWAY = 6543; // "set empty coordinates anyway?"

constexpr int IDS_VIEW_LAYOUT_VALUE_OUT_OF_RANGE = 6676; // "The layout's %s is out of range: %s."
constexpr int IDS_VIEW_LAYOUT_MARGIN = 6677; // "margin"
constexpr int IDS_VIEW_LAYOUT_FONT_SIZE = 6678; // "font size"
constexpr int IDS_VIEW_LAYOUT_BAND_HEIGHT = 6679; // "height of a band"
constexpr int IDS_VIEW_LAYOUT_ITEM_PLACE = 6680; // "position or size of an item"
constexpr int IDS_VIEW_LAYOUT_LINE_WIDTH = 6681; // "line width"
constexpr int IDS_VIEW_LAYOUT_TEXT_WIDTH = 6682; // "width of a text"
constexpr int IDS_VIEW_LAYOUT_ROWS_DO_NOT_FIT = 6683; // "The layout's %d rows a page do not fit on the..."
constexpr int IDS_VIEW_LAYOUT_NOT_LOADED = 6684; // "The layout could not be loaded."
constexpr int IDS_VIEW_LAYOUT_NOT_FOUND = 6685; // "The layout %s could not be found. Printing is..."
constexpr int IDS_VIEW_PRINT_CONNECTION_FAILED = 6686; // "The database connection for the print could n..."
constexpr int IDS_VIEW_LAYOUT_NOT_OPENED = 6687; // "The layout %s could not be opened."
constexpr int IDS_VIEW_REPORT_PARAMETERS_FAILED = 6688; // "The report parameters could not be computed:"
constexpr int IDS_VIEW_PDF_NOT_WRITTEN = 6689; // "The PDF file %s could not be written:"
constexpr int IDS_VIEW_PRINT_FAILED = 6690; // "The print failed."
constexpr int IDS_VIEW_PRINT_FAILED_BECAUSE = 6691; // "The print failed:"
constexpr int IDS_VIEW_AIRCRAFT_LOG_NONE = 6692; // "None"
constexpr int IDS_VIEW_AIRCRAFT_LOG_AUTOMATIC_FROM = 6693; // "Automatic from"
constexpr int IDS_VIEW_AIRCRAFT_LOG_MANUAL = 6694; // "Manual"
constexpr int IDS_VIEW_CHART_ALTITUDE_SAMPLES = 6750; // "(Altitude Samples)"
constexpr int IDS_VIEW_CHART_GPS_DATA = 6751; // "(GPS Data)"
constexpr int IDS_VIEW_CHART_COULD_NOT_BE_LOADED = 6752; // "The Chart could not be loaded."
constexpr int IDS_VIEW_PREVIEW_FIRST_PAGE = 6753; // "First Page"
constexpr int IDS_VIEW_PREVIEW_PREVIOUS_PAGE = 6754; // "Previous Page"
constexpr int IDS_VIEW_PREVIEW_NEXT_PAGE = 6755; // "Next Page"
constexpr int IDS_VIEW_PREVIEW_LAST_PAGE = 6756; // "Last Page"
constexpr int IDS_VIEW_CHART_TIME_UTC = 6757; // "Time [UTC]"
constexpr int IDS_VIEW_CHART_HEIGHT_FT = 6758; // "Height [ft]"
constexpr int IDS_VIEW_THE_AIRFIELDS = 6759; // "the airfields"
constexpr int IDS_VIEW_THE_AIRFIELD = 6760; // "the airfield"
constexpr int IDS_VIEW_EXPRESSION_NESTS_DEEPER_THAN = 6761; // "an expression nests deeper than %d levels"
