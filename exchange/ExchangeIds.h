// Ids of the import wizard's pages, controls and commands.
#pragma once

// Pages and dialogs.
constexpr int IDD_IMPORT_FILE = 236;
constexpr int IDD_IMPORT_SELECT = 237;
constexpr int IDD_IMPORT_LOGIN = 364;
constexpr int IDD_IMPORT_STATUS = 365;
constexpr int IDD_DOMAIN = 369;

// Pictures.
constexpr int IDI_IMPORT_FILE = 128;
constexpr int IDI_IMPORT_TRACKING = 363;
constexpr int IDI_BROWSE = 347;

// File page.
constexpr int IDC_IMPORT_FILE_LABEL = 1428;
constexpr int IDC_IMPORT_PATH = 1429;
constexpr int IDC_IMPORT_BROWSE = 1432;

// Select page: the application text and the nine kinds in kind order.
constexpr int IDC_IMPORT_CREATOR = 1430;
constexpr int IDC_IMPORT_APPLICATION_LABEL = 1494;
constexpr int IDC_IMPORT_SELECT_LABEL = 1495;
constexpr int IDC_IMPORT_KIND[9] = {1436, 1986, 1439, 1435, 1434, 1433, 1473, 1842, 1437};

// Status page: per kind the label, the New and the Changed count.
constexpr int IDC_IMPORT_STATUS_LABEL[9] = {1453, 1987, 1454, 1452, 1451, 1450, 1456, 1933, 1464};
constexpr int IDC_IMPORT_STATUS_NEW[9] = {1446, 1466, 1448, 1444, 1441, 1438, 1458, 1931, 1460};
constexpr int IDC_IMPORT_STATUS_CHANGED[9] = {1447, 1468, 1449, 1445, 1443, 1440, 1459, 1932, 1462};
constexpr int IDC_IMPORT_STATUS_NEW_HEAD[2] = {1681, 1967};
constexpr int IDC_IMPORT_STATUS_CHANGED_HEAD[2] = {1682, 1968};
constexpr int IDC_IMPORT_STATUS_INFO = 1719;

// Login page, the sheet's check box and the domain dialog.
constexpr int IDC_LOGIN_USER_LABEL = 1960;
constexpr int IDC_LOGIN_USER = 1961;
constexpr int IDC_LOGIN_PASSWORD_LABEL = 1962;
constexpr int IDC_LOGIN_PASSWORD = 1963;
constexpr int IDC_LOGIN_AIRCRAFT_LABEL = 1964;
constexpr int IDC_LOGIN_AIRCRAFT = 1965;
constexpr int IDC_SAVE_CREDENTIALS = 1966;
constexpr int IDC_LOGIN_MODE_LOG = 1983;
constexpr int IDC_LOGIN_MODE_AIRCRAFT_LOG = 1984;
constexpr int IDC_LOGIN_MODE_LABEL = 1985;
constexpr int IDC_LOGIN_DOMAIN = 2072;
constexpr int IDC_DOMAIN_EDIT = 2074;
constexpr int ID_CHANGE_DOMAIN = 32870;

// Main-window commands that open the wizard.
constexpr int ID_FILE_IMPORT = 32798;
constexpr int ID_GPS_TRACKING = 32888;

// Texts of messages, captions and labels that the code composes.
constexpr int IDS_XCH_SELECT_IMPORT_FILE = 6644; // "Select import file"
constexpr int IDS_XCH_ANALYSE_XML_FILE = 6645; // "Analyse XML file"
constexpr int IDS_XCH_NO_ADDRESS = 6646; // "(no address)"
constexpr int IDS_XCH_PLEASE_ENTER = 6647; // "Please enter %s."
constexpr int IDS_XCH_TRACKING_ADDRESS_PROMPT = 6708; // "Enter the address of the GPS tracking service..."
constexpr int IDS_XCH_PLEASE_ENTER_HOST_NAME_OPTIONALLY = 6648; // "Please enter a host name, optionally with a port..."
constexpr int IDS_XCH_IMPORT_FAILED = 6649; // "The import failed."
constexpr int IDS_XCH_AUTHENTICATION_DATA_MISSING = 6650; // "Authentication data missing."
constexpr int IDS_XCH_PASSWORD_IS_NOT_CORRECT = 6651; // "The password is not correct."
constexpr int IDS_XCH_IMEI_MISSING = 6652; // "IMEI missing."
constexpr int IDS_XCH_IMEI_DOES_NOT_EXIST = 6653; // "The IMEI does not exist."
constexpr int IDS_XCH_USER_DOES_NOT_EXIST = 6654; // "User does not exist."
constexpr int IDS_XCH_UNKNOWN_ERROR = 6655; // "Unknown error: "
constexpr int IDS_XCH_GPS_TRACKING_SYSTEM_DOES_NOT = 6656; // "The GPS Tracking System does not answer correctly."
constexpr int IDS_XCH_INFORMATION_FROM_GPS_TRACKING_SYSTEM =
    6657; // "The information from the GPS Tracking System is ..."
constexpr int IDS_XCH_FLIGHTS_COULD_NOT_BE_DOWNLOADED = 6658; // "The flights could not be downloaded."
constexpr int IDS_XCH_ARE_NO_NEW_FLIGHTS = 6659; // "The are no new flights."
constexpr int IDS_XCH_XML_FILE_IS_NOT_WELLFORMED = 6660; // "The XML file is not wellformed."
constexpr int IDS_XCH_XML_FILE_DOES_NOT_BELONG = 6661; // "The XML file does not belong to Quillaven."
constexpr int IDS_XCH_VERSION_OF_XML_FILE_IS = 6662; // "The version of the XML file is not correct."
constexpr int IDS_XCH_ITEM_MATCHES_MORE_THAN_ONE = 6663; // "The item %s matches more than one stored row; th..."
constexpr int IDS_XCH_ITEM_IS_INCOMPLETE_IMPORT_STOPS = 6664; // "The item %s is incomplete; the import stops."
constexpr int IDS_XCH_ITEM_COULD_NOT_BE_STORED = 6665; // "The item %s could not be stored; the import stops."
constexpr int IDS_XCH_ITEM_REFUSED = 6982; // "The item %s was refused: %s The import stops."
constexpr int IDS_XCH_BAD_REFERENCE = 7252; // "%1: \"%2\" is not a valid character reference ..."
constexpr int IDS_XCH_ITEM_SAME_ID = 6983; // "The item %s has the same id as an earlier item of this file; ..."
// Why a value of an item is refused: "%1" the value's name, "%2" the value.
constexpr int IDS_XCH_VALUE_NOT_A_NUMBER = 7200; // "%1: \"%2\" is not a number."
constexpr int IDS_XCH_VALUE_NEGATIVE = 7201; // "%1: %2 is negative; only values from 0 are allowed here."
constexpr int IDS_XCH_VALUE_TOO_LARGE = 7202; // "%1: %2 is too large."
constexpr int IDS_XCH_VALUE_NOT_A_DATE = 7203; // "%1: \"%2\" is not a valid date (year-month-day)."
constexpr int IDS_XCH_VALUE_NOT_A_TIME = 7204; // "%1: \"%2\" is not a time of day (hh:mm from 00:00 to 23:59)."
constexpr int IDS_XCH_VALUE_NOT_YES_OR_NO = 7205; // "%1: \"%2\" is neither yes nor no (true or false, 1 or 0)."
constexpr int IDS_XCH_TEXT_TOO_LONG = 7206; // "%1: at most %2 characters; the file has %3."
constexpr int IDS_XCH_VALUE_MISSING = 7207; // "%1 is missing."
constexpr int IDS_XCH_VALUE_NOT_STORED = 7208; // "%1 could not be stored."
constexpr int IDS_XCH_FILE_UUID = 7209; // "File id (uuid)"
constexpr int IDS_XCH_ITEM_ID = 7210; // "Number of the entry (id)"
constexpr int IDS_XCH_IFR_ACTUAL = 7211; // "Actual IFR time"
constexpr int IDS_XCH_IFR_SIMULATED = 7212; // "Simulated IFR time"
constexpr int IDS_XCH_COST_CALCULATION = 7213; // "Cost calculation"
constexpr int IDS_XCH_IMPORT_STOPPED_AT =
    7214; // "The import stopped at the entry \"%1\". The entries before it were..."
constexpr int IDS_XCH_IMPORT_STOPPED = 7215; // "The import stopped because of an error. What came before it was..."
constexpr int IDS_XCH_VALUE_ABOVE = 7230; // "%1: %2 is too large; at most %3."
constexpr int IDS_XCH_VALUE_BELOW = 7231; // "%1: %2 is too small; at least %3."
constexpr int IDS_XCH_END_TAG_MISMATCH = 7281; // "The end tag "</%1>" does not match the open element ..."
constexpr int IDS_XCH_PAYMENT_WITH_PERSON = 7280; // "%1: a payment is booked to no person; ..."
constexpr int IDS_XCH_VALUE_NOT_TEXT = 7233; // "%1: holds characters that are not text (...)."
constexpr int IDS_XCH_KEY_OF_EARLIER_ITEM = 7234; // "%1: \"%2\" is already held by an earlier item of this file."
constexpr int IDS_XCH_ITEM_NUMBER = 7235; // "no. %1 in the file"
// Aircraft-log entries of the file left out: their aircraft keep no log by
// hand, or the aircraft log is switched off; each with what brings them.
constexpr int IDS_XCH_AIRCRAFT_LOG_LEFT_OUT = 7261; // "Not imported: %1 aircraft log entries of the file (%2), ..."
constexpr int IDS_XCH_AIRCRAFT_LOG_SWITCHED_OFF = 7262; // "Not imported: %1 aircraft log entries of the file (%2), ..."
constexpr int IDS_XCH_AT_LINE = 7290; // "Line %1, %2"
constexpr int IDS_XCH_FAULTY_AFTER_ENTRY = 7291; // "The file is faulty after the entry \"%1\": %2 This entry and ..."
constexpr int IDS_XCH_IMPORT_NOT_STORED_AS_BEFORE = 7292; // "The import could not be stored. %1 ..."
constexpr int IDS_XCH_COSTS_SWITCHED_OFF = 7293; // "Not imported: %1 cost entries ..."

// Names of the values of an item, as the editors label them.
constexpr int IDS_XCH_NAME_DATE = 6016; // "Date"
constexpr int IDS_XCH_NAME_AMOUNT = 6025; // "Amount"
constexpr int IDS_XCH_NAME_DAYS_BEFORE = 6037; // "days before"
constexpr int IDS_XCH_NAME_REMARK = 6068; // "Remark"
constexpr int IDS_XCH_NAME_CATEGORY = 6069; // "Category"
constexpr int IDS_XCH_NAME_TYPE = 6070; // "Type"
constexpr int IDS_XCH_NAME_CLASS = 6071; // "Class"
constexpr int IDS_XCH_NAME_ENGINE = 6072; // "Engine"
constexpr int IDS_XCH_NAME_WEIGHT = 6073; // "Weight"
constexpr int IDS_XCH_NAME_OPERATION = 6074; // "Operation"
constexpr int IDS_XCH_NAME_ICAO = 6100; // "ICAO code"
constexpr int IDS_XCH_NAME_NAME = 6101; // "Name"
constexpr int IDS_XCH_NAME_LATITUDE = 6103; // "Latitude"
constexpr int IDS_XCH_NAME_LONGITUDE = 6104; // "Longitude"
constexpr int IDS_XCH_NAME_TAIL_NUMBER = 6107; // "Tail number"
constexpr int IDS_XCH_NAME_FLIGHT_TIME = 6109; // "Flight time"
constexpr int IDS_XCH_NAME_COST_PER_HOUR = 6113; // "Cost per hour"
constexpr int IDS_XCH_NAME_COST_PER_FLIGHT = 6114; // "Cost per flight"
constexpr int IDS_XCH_NAME_FLIGHT_AS = 6126; // "Flight as"
constexpr int IDS_XCH_NAME_PILOT_FLYING = 6127; // "Pilot flying"
constexpr int IDS_XCH_NAME_FROM = 6129; // "Takeoff field"
constexpr int IDS_XCH_NAME_TO = 6130; // "Landing field"
constexpr int IDS_XCH_NAME_LANDINGS = 6131; // "Landings"
constexpr int IDS_XCH_NAME_OVER_100KM = 6132; // "X-Country > 100km"
constexpr int IDS_XCH_NAME_TAKEOFF = 6133; // "Takeoff time"
constexpr int IDS_XCH_NAME_LANDING = 6134; // "Landing time"
constexpr int IDS_XCH_NAME_OFF_BLOCK = 6135; // "Off-block"
constexpr int IDS_XCH_NAME_ON_BLOCK = 6136; // "On-block"
constexpr int IDS_XCH_NAME_DECIMAL = 6137; // "Decimal"
constexpr int IDS_XCH_NAME_IFR = 6140; // "IFR Flighttime"
constexpr int IDS_XCH_NAME_NIGHT = 6141; // "Night Flighttime"
constexpr int IDS_XCH_NAME_NIGHT_LANDINGS = 6142; // "Night Ldgs."
constexpr int IDS_XCH_NAME_KIND_OF_FLIGHT = 6158; // "Type of flight"
constexpr int IDS_XCH_NAME_ACTIVE = 6169; // "Active"
constexpr int IDS_XCH_NAME_METER_READING = 6171; // "Meter reading"
constexpr int IDS_XCH_NAME_CREW = 6181; // "Crew"
constexpr int IDS_XCH_NAME_PASSENGER = 6182; // "Passenger"
constexpr int IDS_XCH_NAME_PASSENGERS = 6189; // "Passengers"
constexpr int IDS_XCH_NAME_PILOT = 6190; // "Pilot (PIC)"
constexpr int IDS_XCH_NAME_COPILOT = 6191; // "Copilot (SIC)"
constexpr int IDS_XCH_NAME_COUNTRY = 6193; // "Country"
constexpr int IDS_XCH_NAME_NOTE = 6102; // "Note"
constexpr int IDS_XCH_NAME_STUDENT = 6122; // "Student"
constexpr int IDS_XCH_NAME_INSTRUCTOR = 6124; // "Instructor"
constexpr int IDS_XCH_NAME_SUM_ROW = 5162; // "Sum row"
constexpr int IDS_XCH_NAME_CABIN_CREW = 6216; // "Cabin crew"
constexpr int IDS_XCH_NAME_APPROACH = 6217; // "Approach"
constexpr int IDS_XCH_NAME_COST_TYPE = 6218; // "Cost type"
constexpr int IDS_XCH_NAME_PERSON = 6250; // "Person"
constexpr int IDS_XCH_NAME_APPROACHES = 6272; // "Approaches"
constexpr int IDS_XCH_NAME_DISCOUNT_GROUP = 6296; // "Discount group"
constexpr int IDS_XCH_NAME_DISCOUNT_FROM = 6297; // "Discount after"
constexpr int IDS_XCH_NAME_DISCOUNT_PRICE = 6298; // "Discount price"
constexpr int IDS_XCH_NAME_TAKEOFF_TYPE = 6323; // "Takeoff type"
constexpr int IDS_XCH_NAME_IATA = 6340; // "IATA code"
constexpr int IDS_XCH_NAME_EVENT = 6344; // "Event"
constexpr int IDS_XCH_NAME_REMINDER = 6345; // "Reminder"
constexpr int IDS_XCH_NAME_AIRTOW = 6361; // "Airtow"
constexpr int IDS_XCH_IMPORT_COULD_NOT_BE_SAVED = 6666; // "The import could not be saved."
constexpr int IDS_XCH_IMPORTING_QUILLAVEN_ENTRIES = 6667; // "Importing Quillaven entries..."
constexpr int IDS_XCH_IMPORTING_AIRCRAFT_LOG_ENTRIES = 6668; // "Importing aircraft log entries..."
constexpr int IDS_XCH_IMPORTING_COST = 6669; // "Importing cost..."
constexpr int IDS_XCH_IMPORTING_AIRCRAFT = 6670; // "Importing aircraft..."
constexpr int IDS_XCH_IMPORTING_TYPES = 6671; // "Importing types..."
constexpr int IDS_XCH_IMPORTING_AIRFIELDS = 6672; // "Importing airfields..."
constexpr int IDS_XCH_IMPORTING_PERSONS = 6673; // "Importing persons..."
constexpr int IDS_XCH_IMPORTING_EVENTS = 6674; // "Importing events..."
constexpr int IDS_XCH_IMPORTING_NOTES = 6675; // "Importing notes..."
constexpr int IDS_XCH_SHEET_FILE_CANNOT_BE_OPENED = 6772; // "The file %s cannot be opened here."
constexpr int IDS_XCH_SHEET_CELL_RANGE_NOT_VALID = 6773; // "The cell range %s is not valid."
constexpr int IDS_XCH_SHEET_TABLE_TOO_LARGE = 6774; // "The table needs %d rows and %d columns; the file ..."
constexpr int IDS_XCH_SHEET_BLOCK_DOES_NOT_MATCH = 6775; // "The block of values does not match its cell range."
constexpr int IDS_XCH_SHEET_WORKBOOK_NOT_CREATED = 6776; // "The workbook could not be created."
constexpr int IDS_XCH_SHEET_NAME_NOT_ALLOWED = 6777; // "The sheet name "%s" is not allowed."
constexpr int IDS_XCH_SHEET_CELL_ERROR = 6778; // "Cell %s: %s"
constexpr int IDS_XCH_LIST_TOO_LARGE = 6779; // "The list has %d rows and %d columns; the file holds at most "
constexpr int IDS_XCH_FORMATTING = 6780; // "Formatting..."
constexpr int IDS_XCH_EXPORTING = 6781; // "Exporting..."
constexpr int IDS_XCH_FOLDER_NOT_WRITABLE = 6782; // "No file can be written in the folder %s."
constexpr int IDS_XCH_FINISHED_FILE_NOT_RENAMED = 6783; // "The finished file could not be given its name."
constexpr int IDS_XCH_EXPORT_TO_EXCEL = 6784; // "Export to Excel"
constexpr int IDS_XCH_EXPORT_TO_OPENOFFICE = 6785; // "Export to OpenOffice.org"
constexpr int IDS_XCH_EXCEL_WORKBOOKS = 6786; // "Excel workbooks"
constexpr int IDS_XCH_OPENDOCUMENT_SHEETS = 6787; // "OpenDocument spreadsheets"
constexpr int IDS_XCH_FILE_NOT_WRITTEN = 6788; // "The file %s could not be written: %s"
constexpr int IDS_XCH_FILE_SAVED_AS = 6789; // "The file was saved as %s."
constexpr int IDS_XCH_SHEET_NOT_ADDED = 6791; // "The sheet "%s" could not be added."
constexpr int IDS_XCH_TABLE_TOO_LARGE = 6792; // "The table has %zu rows and %zu columns; the file h"
