// Ids of the settings sheet, the wizards and the filter dialogs: dialog
// templates, controls and commands, with the numbers they have always had.
#pragma once

// Settings pages (dialog templates).
constexpr int IDD_SETTINGS_OWNER = 200;
constexpr int IDD_SETTINGS_LOG = 221;
constexpr int IDD_SETTINGS_FORMAT = 239;
constexpr int IDD_SETTINGS_VIEW = 256;
constexpr int IDD_SETTINGS_UPDATE = 348;
constexpr int IDD_SETTINGS_OFFSET = 354;
constexpr int IDD_SETTINGS_MEDICAL = 356;
constexpr int IDD_SETTINGS_DATABASE = 357;
constexpr int IDD_SETTINGS_BACKUP = 362;
// Wizards.
constexpr int IDD_WELCOME_LANGUAGE = 226;
constexpr int IDD_WELCOME_OPEN = 227;
constexpr int IDD_WELCOME_USB_DATABASE = 306;
// Filter dialogs.
constexpr int IDD_LOGFILTER_FLIGHT = 245;
constexpr int IDD_LOGFILTER_PILOT = 246;
constexpr int IDD_LOGFILTER_AIRCRAFT = 247;
constexpr int IDD_LOGFILTER_EXTRAS = 248;
constexpr int IDD_FILTER_SAVE = 255;
constexpr int IDD_TYPE_FILTER = 274;
constexpr int IDD_AIRFIELD_FILTER = 275;
constexpr int IDD_AIRCRAFT_FILTER = 276;
constexpr int IDD_PERSON_FILTER = 277;
constexpr int IDD_COST_FILTER = 294;
constexpr int IDD_AIRCRAFTLOGFILTER_FLIGHT = 333;

// Pictures.
constexpr int IDR_MAINFRAME_ICON = 128;
constexpr int IDI_FILTER = 329;
constexpr int IDI_BROWSE = 347;

// Owner page.
constexpr int IDC_SET_NAME = 1334;
constexpr int IDC_SET_LICENCE_TYPE = 1361;
constexpr int IDC_SET_LICENCE_NUMBER = 1338;
constexpr int IDC_SET_REGULATION = 1232;
constexpr int IDC_SET_RATING_NIGHT = 1686;
constexpr int IDC_SET_RATING_IFR = 1687;
constexpr int IDC_SET_RATING_GLIDER = 1840;
constexpr int IDC_SET_RATING_TOW = 2040;
// Log page.
constexpr int IDC_SET_TAKEOFF_LANDING = 1348;
constexpr int IDC_SET_BLOCK = 1342;
constexpr int IDC_SET_HOBBS = 1230;
constexpr int IDC_SET_STUDENT_SOLO_PIC = 2064;
constexpr int IDC_SET_SIMULATOR = 2109;
constexpr int IDC_SET_PRESET_DATE = 1233;
constexpr int IDC_SET_PRESET_OFFBLOCK = 1920;
constexpr int IDC_SET_PRESET_TAKEOFF = 1921;
constexpr int IDC_SET_OFFSET_START = 1375;
constexpr int IDC_SET_OFFSET_LANDING = 1922;
constexpr int IDC_SET_PRESET_NOTE = 1722;
constexpr int IDC_SET_FLIGHTNO_0 = 1782;
constexpr int IDC_SET_FLIGHTNO_1 = 1783;
constexpr int IDC_SET_FLIGHTNO_2 = 1784;
constexpr int IDC_SET_SUM_ALL = 1575;
constexpr int IDC_SET_SUM_YEAR = 1576;
// Format page.
constexpr int IDC_SET_CURRENCY = 1488;
constexpr int IDC_SET_FLIGHTTIME_INPUT = 1352;
constexpr int IDC_SET_FLIGHTTIME_LABEL = 1350;
constexpr int IDC_SET_AIRFIELDS_AS = 1362;
constexpr int IDC_SET_COORDINATES = 1366;
constexpr int IDC_SET_PERSON_SEPARATOR = 1358;
constexpr int IDC_SET_LOG_LAYOUT = 1697;
constexpr int IDC_SET_LOG_LAYOUT_PATH = 1698;
constexpr int IDC_SET_LOG_LAYOUT_BROWSE = 1700;
constexpr int IDC_SET_ACLOG_GROUP = 2093;
constexpr int IDC_SET_ACLOG_LAYOUT = 2095;
constexpr int IDC_SET_ACLOG_LAYOUT_PATH = 2097;
constexpr int IDC_SET_ACLOG_LAYOUT_BROWSE = 2098;
// View page.
constexpr int IDC_SET_COST = 1773;
constexpr int IDC_SET_FLIGHTTIMER = 1830;
constexpr int IDC_SET_MACSCAN_LINK = 1831;
constexpr int IDC_SET_OSKAR = 1833;
constexpr int IDC_SET_GPSLOGGER = 1843;
constexpr int IDC_SET_GPSDATA = 1770;
constexpr int IDC_SET_AIRCRAFTLOG = 1786;
constexpr int IDC_SET_GPSTRACKING = 1956;
constexpr int IDC_SET_GPSTRACKING_LINK = 1957;
constexpr int IDC_SET_SPLASH = 2081;
constexpr int IDC_SET_SPLASH_LABEL = 2082;
constexpr int IDC_SET_SPLASH_PATH = 2083;
constexpr int IDC_SET_SPLASH_BROWSE = 2084;
constexpr int IDC_SET_APPLOG = 2088;
constexpr int IDC_SET_APPLOG_SHOW = 2091;
constexpr int IDC_SET_APPLOG_DELETE = 2092;
// Database page.
constexpr int IDC_SET_DB_FILENAME = 1926;
constexpr int IDC_SET_DB_FOLDER = 1928;
constexpr int IDC_SET_DB_BROWSE = 1929;
// Backup page.
constexpr int IDC_SET_BACKUP_AUTO = 1844;
constexpr int IDC_SET_BACKUP_FOLDER = 1947;
constexpr int IDC_SET_BACKUP_BROWSE = 1948;
constexpr int IDC_SET_BACKUP_TYPE_0 = 1952;
constexpr int IDC_SET_BACKUP_TYPE_1 = 1953;
constexpr int IDC_SET_BACKUP_TYPE_2 = 1954;
constexpr int IDC_SET_BACKUP_INFO = 1719;
// Update page.
constexpr int IDC_SET_UPDATE_AUTO = 1841;
constexpr int IDC_SET_UPDATE_INTERVAL = 1888;
constexpr int IDC_SET_UPDATE_UNIT = 1890;
constexpr int IDC_SET_UPDATE_LAST = 1892;
constexpr int IDC_SET_UPDATE_NEXT = 1894;
// Medical page.
constexpr int IDC_SET_MEDICAL_DATE = 1370;
constexpr int IDC_SET_MEDICAL_REMINDER = 1340;
constexpr int IDC_SET_MEDICAL_DAYS = 1372;

// Welcome wizards.
constexpr int IDC_WEL_GERMAN = 1388;
constexpr int IDC_WEL_ENGLISH = 1389;
constexpr int IDC_WEL_LANGUAGE_TEXT = 1390;
constexpr int IDC_WEL_NEW = 1384;
constexpr int IDC_WEL_OPEN = 1386;
constexpr int IDC_WEL_TEXT1 = 1391;
constexpr int IDC_WEL_TEXT2 = 1392;
constexpr int IDC_WELUSB_TEXT = 1738;
constexpr int IDC_WELUSB_NEW = 1724;
constexpr int IDC_WELUSB_COPY = 1725;
constexpr int IDC_WELUSB_OPEN = 1726;
constexpr int IDC_WELUSB_FILENAME = 1728;
constexpr int IDC_WELUSB_COPY_SOURCE = 1730;
constexpr int IDC_WELUSB_COPY_BROWSE = 1731;
constexpr int IDC_WELUSB_OPEN_PATH = 1733;
constexpr int IDC_WELUSB_OPEN_BROWSE = 1734;

// Flight-log filter.
constexpr int IDC_LF_DATESELECT = 1419;
constexpr int IDC_LF_COUNT = 1847;
constexpr int IDC_LF_UNIT = 1423;
constexpr int IDC_LF_DATEFROM = 1507;
constexpr int IDC_LF_TIMEFROM = 1325;
constexpr int IDC_LF_DATETO = 1508;
constexpr int IDC_LF_TIMETO = 1723;
constexpr int IDC_LF_TYPEOFFLIGHT = 1418;
constexpr int IDC_LF_AIRCRAFT = 1513;
constexpr int IDC_LF_TYPE = 1515;
constexpr int IDC_LF_FLIGHTAS = 1420;
constexpr int IDC_LF_PILOTFLYING = 1424;
constexpr int IDC_LF_PILOTFLYING_LABEL = 1425;
constexpr int IDC_LF_CREW = 1511;
constexpr int IDC_LF_CATEGORY = 1517;
constexpr int IDC_LF_CLASS = 1519;
constexpr int IDC_LF_ENGINE = 1521;
constexpr int IDC_LF_WEIGHT = 1523;
constexpr int IDC_LF_OPERATION = 1525;
constexpr int IDC_LF_APPROACH = 1531;
constexpr int IDC_LF_PASSENGER = 1533;
constexpr int IDC_LF_PAXFROM = 1535;
constexpr int IDC_LF_PAXTO = 1536;
constexpr int IDC_LF_COMMENT = 1529;
constexpr int IDC_LF_AIRFIELD_FROM = 1540;
constexpr int IDC_LF_AIRFIELD_FROM_CODE = 1542;
constexpr int IDC_LF_AIRFIELD_TO = 1541;
constexpr int IDC_LF_AIRFIELD_TO_CODE = 1543;
constexpr int IDC_LF_TAKEOFFTYPE = 1899;
// Aircraft-log filter.
constexpr int IDC_ALF_DATESELECT = 1808;
constexpr int IDC_ALF_DATEFROM = 1810;
constexpr int IDC_ALF_TIMEFROM = 1811;
constexpr int IDC_ALF_DATETO = 1813;
constexpr int IDC_ALF_TIMETO = 1814;
constexpr int IDC_ALF_PILOT = 1824;
constexpr int IDC_ALF_COMMENT = 1816;
constexpr int IDC_ALF_AIRFIELD_FROM = 1818;
constexpr int IDC_ALF_AIRFIELD_FROM_CODE = 1819;
constexpr int IDC_ALF_AIRFIELD_TO = 1821;
constexpr int IDC_ALF_AIRFIELD_TO_CODE = 1822;
// Save-filter dialog.
constexpr int IDC_FS_NAME = 1573;
constexpr int IDC_FS_LABEL = 1574;
// List filter dialogs.
constexpr int IDC_AF_ACTIVE = 2011;
constexpr int IDC_AF_TYPE = 2013;
constexpr int IDC_AF_CATEGORY = 2015;
constexpr int IDC_AF_CLASS = 2017;
constexpr int IDC_AF_ENGINE = 2019;
constexpr int IDC_AF_WEIGHT = 2021;
constexpr int IDC_AF_OPERATION = 2023;
constexpr int IDC_TF_ACTIVE = 1528;
constexpr int IDC_TF_CATEGORY = 1997;
constexpr int IDC_TF_CLASS = 1999;
constexpr int IDC_TF_ENGINE = 2001;
constexpr int IDC_TF_WEIGHT = 2003;
constexpr int IDC_TF_OPERATION = 2005;
constexpr int IDC_APF_ACTIVE = 1618;
constexpr int IDC_APF_COUNTRY = 2007;
constexpr int IDC_PF_ACTIVE = 2026;
constexpr int IDC_PF_CREW = 2028;
constexpr int IDC_PF_INSTRUCTOR = 2030;
constexpr int IDC_PF_STUDENT = 2032;
constexpr int IDC_PF_PASSENGER = 2034;
constexpr int IDC_PF_CABINCREW_LABEL = 2035;
constexpr int IDC_PF_CABINCREW = 2036;
constexpr int IDC_CF_DATESELECT = 1675;
constexpr int IDC_CF_DATEFROM_LABEL = 1676;
constexpr int IDC_CF_DATEFROM = 1677;
constexpr int IDC_CF_DATETO_LABEL = 1678;
constexpr int IDC_CF_DATETO = 1679;
constexpr int IDC_CF_AIRCRAFT = 1702;

// Navigation folders with filters.
constexpr int ID_FOLDER_LOG = 32891;
constexpr int ID_FOLDER_AIRCRAFTLOG = 32892;
constexpr int ID_FOLDER_COST = 32893;
constexpr int ID_FOLDER_AIRCRAFT = 32894;
constexpr int ID_FOLDER_TYPE = 32895;
constexpr int ID_FOLDER_AIRFIELD = 32896;
constexpr int ID_FOLDER_PERSON = 32897;

// Texts of messages, captions and labels that the code composes.
constexpr int IDS_SET_DATABASE = 6143; // "Database"
constexpr int IDS_SET_NO_PRECISION_APPROACH = 6565; // "No precision approach"
constexpr int IDS_SET_WITH_APPROACH = 6566; // "With approach"
constexpr int IDS_SET_WITHOUT_APPROACH = 6567; // "Without approach"
constexpr int IDS_SET_FILE_ALREADY_EXISTS = 6568; // "The file \"%s\" already exists."
constexpr int IDS_SET_DATABASE_COULD_NOT_BE_CREATED = 6569; // "The database '%s' could not be created."
constexpr int IDS_SET_SETTINGS_COULD_NOT_BE_SAVED = 6570; // "The settings could not be saved."
constexpr int IDS_SET_ON = 6571; // " on "
constexpr int IDS_SET_EVERY_BACKUP_GOES_INTO_ONE = 6572; // "Every backup goes into one archive: the newest c..."
constexpr int IDS_SET_EACH_DAY_HAS_ARCHIVE_OF = 6573; // "Each day has an archive of its own. A further ba..."
constexpr int IDS_SET_EXISTING_BACKUPS_ARE_KEPT_NEW = 6574; // "Existing backups are kept. A new backup is alway..."
constexpr int IDS_SET_EXAMPLE = 6575; // "Example: "
constexpr int IDS_SET_DIRECTORY_FOR_BACKUP = 6576; // "Directory for the backup"
constexpr int IDS_SET_DIRECTORY = 6577; // "a directory"
constexpr int IDS_SET_DIRECTORY_FOR_QUILLAVEN_DATABASE = 6578; // "Directory for the Quillaven database"
constexpr int IDS_SET_PLEASE_ENTER_FILE_NAME = 6579; // "Please enter a file name."
constexpr int IDS_SET_DATABSE_WILL_NOT_BE_CREATED = 6580; // "The databse will not be created on the USB memor..."
constexpr int IDS_SET_DEPRECATED = 6581; // "deprecated"
constexpr int IDS_SET_CURRENCY_SYMBOL = 6582; // "a currency symbol"
constexpr int IDS_SET_LAYOUT = 6583; // "a layout"
constexpr int IDS_SET_DAY = 6584; // "Day(s)"
constexpr int IDS_SET_WEEK = 6585; // "Week(s)"
constexpr int IDS_SET_MONTH = 6586; // "Month(s)"
constexpr int IDS_SET_PLEASE_ENTER_INTERVAL_BETWEEN_1 = 6587; // "Please enter an interval between 1 and 99."
constexpr int IDS_SET_PLEASE_ENTER_DATE_IN_FUTURE = 6588; // "Please enter a date in the future for the next c..."
constexpr int IDS_SET_HELP = 6589; // "Help"
constexpr int IDS_SET_APPLICATION_LOG = 6590; // "Application log"
constexpr int IDS_SET_WRITE_APPLICATION_LOG = 6591; // "Write application log"
constexpr int IDS_SET_SHOW = 6592; // "Show..."
constexpr int IDS_SET_DELETE = 6593; // "Delete"
constexpr int IDS_SET_DO_YOU_WANT_TO_DELETE = 6594; // "Do you want to delete the application log?"
constexpr int IDS_SET_IMAGE_FILE = 6595; // "an image file"
constexpr int IDS_SET_PLEASE_SPECIFY_DATABASE = 6596; // "Please specify a database."
constexpr int IDS_SET_FILE_COULD_NOT_BE_COPIED = 6597; // "The file \"%s\" could not be copied."
constexpr int IDS_SET_FILE_IS_NOT_QUILLAVEN_DATABASE = 6599; // "The file \"%s\" is not a Quillaven database."
constexpr int IDS_SET_PLEASE_ENTER_FILE = 6600; // "Please enter a file."
constexpr int IDS_SET_FILE_IS_NOT_LOCATED_ON = 6601; // "The file \"%s\" is not located on the USB-Stick."
constexpr int IDS_SET_FILE_NAME_MUST_NOT_CONTAIN =
    6642; // "A file name must not contain one of the following characters:"
constexpr int IDS_SET_DIRECTORY_MUST_NOT_CONTAIN =
    6643; // "A directory must not contain one of the following characters:"

constexpr int IDS_SET_PLEASE_ENTER = 6647; // "Please enter %s."
// Labels and group titles of the carried-forward totals page.
constexpr unsigned IDS_SET_OFFSET_LAST_FLIGHT_NUMBER = 5002; // "Last flight number"
constexpr unsigned IDS_SET_OFFSET_SE_LAND = 6793; // "Single engine land"
constexpr unsigned IDS_SET_OFFSET_ME_LAND = 6794; // "Multi engine land"
constexpr unsigned IDS_SET_OFFSET_SE_SEA = 6795; // "Single engine sea"
constexpr unsigned IDS_SET_OFFSET_ME_SEA = 6796; // "Multi engine sea"
constexpr unsigned IDS_SET_OFFSET_FIRST_GROUP = 6797; // "Last flight number / Landings / Total flight time"
constexpr unsigned IDS_SET_OFFSET_GLIDER_GROUP = 6798; // "Glider takeoffs"
constexpr unsigned IDS_SET_OFFSET_CATEGORY_GROUP = 6799; // "Category / Class"
constexpr unsigned IDS_SET_OFFSET_PIC = 6850; // "PIC"
constexpr unsigned IDS_SET_OFFSET_SIC = 6851; // "SIC"
constexpr unsigned IDS_SET_OFFSET_PICUS = 6852; // "PICus"
constexpr unsigned IDS_SET_OFFSET_SOLO = 6853; // "Solo"
