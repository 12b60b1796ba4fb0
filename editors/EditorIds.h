// Numbers of the editors' dialogs, controls, pictures and texts.
#pragma once

// Dialogs.
constexpr int IDD_LOG_GENERAL = 219;
constexpr int IDD_LOG_TIMES = 220;
constexpr int IDD_LOG_FLIGHT = 223;
constexpr int IDD_LOG_COST = 224;
constexpr int IDD_LOG_NOTE = 225;
constexpr int IDD_COST = 235;
constexpr int IDD_PERSON = 242;
constexpr int IDD_NOTE = 271;
constexpr int IDD_EVENT = 355;
constexpr int IDD_SELECT_PERSON = 243;

// Pictures.
constexpr int IDI_LOG_EDITOR = 231;
constexpr int IDI_PERSON = 241;

// Page General.
constexpr int IDC_LOG_DATE = 1266;
constexpr int IDC_LOG_TAILNUMBER = 1268;
constexpr int IDC_LOG_TYPE_NAME = 1269;
constexpr int IDC_LOG_PILOT = 1280;
constexpr int IDC_LOG_COPILOT = 1281;
constexpr int IDC_LOG_FROM = 1282;
constexpr int IDC_LOG_TO = 1283;
constexpr int IDC_LOG_FUNCTION = 1286;
constexpr int IDC_LOG_PILOT_FLYING = 1287;
constexpr int IDC_LOG_OVER100KM = 1288;
constexpr int IDC_LOG_TAKEOFF_TYPE = 1289;
constexpr int IDC_LOG_FROM_CODE = 1312;
constexpr int IDC_LOG_TO_CODE = 1313;
constexpr int IDC_LOG_TAKEOFF_TYPE_LABEL = 1315;
constexpr int IDC_LOG_TO_BROWSE = 1476;
constexpr int IDC_LOG_FROM_BROWSE = 1483;

// Page Times.
constexpr int IDC_LOG_FLIGHTTIME = 1284;
constexpr int IDC_LOG_BLOCKTIME = 1285;
constexpr int IDC_LOG_LANDINGS = 1291;
constexpr int IDC_LOG_COUNTER_FROM = 1300;
constexpr int IDC_LOG_COUNTER_TO = 1301;
constexpr int IDC_LOG_COUNTER_FROM_HM = 1302;
constexpr int IDC_LOG_COUNTER_TO_HM = 1303;
constexpr int IDC_LOG_TAKEOFF = 1318;
constexpr int IDC_LOG_LANDING = 1319;
constexpr int IDC_LOG_OFFBLOCK = 1323;
constexpr int IDC_LOG_ONBLOCK = 1324;
constexpr int ID_LOG_FOCUS_TAKEOFF = 32873;

// Page Flight.
constexpr int IDC_LOG_IFR = 1305;
constexpr int IDC_LOG_NIGHT = 1306;
constexpr int IDC_LOG_IFR_TIME = 1326;
constexpr int IDC_LOG_NIGHT_TIME = 1327;
constexpr int IDC_LOG_IFR_ACT = 1333;
constexpr int IDC_LOG_IFR_SIM = 1336;
constexpr int IDC_LOG_NIGHT_LANDINGS = 1293;

// Page Cost.
constexpr int IDC_LOG_COST_TYPE = 1401;
constexpr int IDC_LOG_COST_PER_HOUR = 1403;
constexpr int IDC_LOG_COST_PER_FLIGHT = 1406;
constexpr int IDC_LOG_CHARGE_TO = 1500;
constexpr int IDC_LOG_DISCOUNT_FROM = 1712;
constexpr int IDC_LOG_DISCOUNT_PRICE = 1715;
constexpr int IDC_LOG_COST_TOTAL = 1307;
constexpr int IDC_LOG_COST_INFO = 1719;
constexpr int IDC_LOG_COST_RECALC = 1720;

// Page Note.
constexpr int IDC_LOG_PERSONS = 1431;
constexpr int IDC_LOG_PERSONS_BROWSE = 1474;
constexpr int IDC_LOG_PAX = 1442;
constexpr int IDC_LOG_AIRTOW = 2043;
constexpr int IDC_LOG_REMARK = 1382;
constexpr int IDC_LOG_APPROACH_ILS = 2045;

// Person selection.
constexpr int IDC_SELECT_CANDIDATES = 1475;
constexpr int IDC_SELECT_ADD = 1478;
constexpr int IDC_SELECT_REMOVE = 1479;
constexpr int IDC_SELECT_CHOSEN = 1480;
constexpr int IDC_SELECT_NEW = 1193;

// Person editor.
constexpr int IDC_PERSON_NAME = 1455;
constexpr int IDC_PERSON_CREW = 1461;
constexpr int IDC_PERSON_PASSENGER = 1463;
constexpr int IDC_PERSON_INSTRUCTOR = 1465;
constexpr int IDC_PERSON_STUDENT = 1467;
constexpr int IDC_PERSON_REMARK = 1469;
constexpr int IDC_PERSON_CABIN_CREW = 1472;
constexpr int IDC_PERSON_ACTIVE = 2024;

// Texts.
constexpr int IDS_ITEM_NOT_SAVED = 5547;
constexpr int IDS_ITEM_NOT_CHANGED = 5548;
constexpr int IDS_TAILNUMBER_EMPTY = 5556;
constexpr int IDS_NEW_AIRCRAFT_QUESTION = 5561;
constexpr int IDS_DATE_IN_FUTURE = 5562;
constexpr int IDS_PILOT_EMPTY = 5563;
constexpr int IDS_AIRFIELD_TOO_LONG = 5564;
constexpr int IDS_NEW_AIRFIELD_QUESTION = 5565;
constexpr int IDS_TAILNUMBER_TOO_LONG = 5566;
constexpr int IDS_FROM_EMPTY = 5567;
constexpr int IDS_TO_EMPTY = 5568;
constexpr int IDS_TIME_INVALID = 5569;
constexpr int IDS_COUNTER_ORDER = 5571;
constexpr int IDS_FLIGHTTIME_ZERO = 5572;
constexpr int IDS_FLIGHTTIME_OVER_TIMES = 5573;
constexpr int IDS_FLIGHTTIME_OVER_BLOCK = 5574;
constexpr int IDS_NIGHT_LANDINGS_OVER = 5575;
constexpr int IDS_NIGHT_OVER = 5576;
constexpr int IDS_PERSON_EXISTS = 5590;
constexpr int IDS_NAME_SEPARATOR = 5592;
constexpr int IDS_CHARGE_TO_EMPTY = 5595;
constexpr int IDS_NAME_EMPTY = 5596;
constexpr int IDS_FIELD_INVALID = 5601;
constexpr int IDS_IFR_OVER = 5602;
constexpr int IDS_VALUE_INVALID = 5603;
constexpr int IDS_OVERLAP = 5615;
constexpr int IDS_FLIGHTTIME_HIGH = 5616;
constexpr int IDS_SPEED_HIGH = 5617;
constexpr int IDS_IFR_ACT_OVER = 5623;
constexpr int IDS_IFR_SIM_OVER = 5624;
constexpr int IDS_IFR_SUM_OVER = 5625;
// Flight editor's Cost page: the aircraft's cost basis is not recorded.
constexpr int IDS_COST_BASIS_NOT_RECORDED = 7490;

// The event, note and cost editors.
constexpr int IDC_EVENT_DATE = 1913;
constexpr int IDC_EVENT_TEXT = 1915;
constexpr int IDC_EVENT_NOTIFY = 1916;
constexpr int IDC_EVENT_DAYS_LABEL = 1917;
constexpr int IDC_EVENT_DAYS = 1918;
constexpr int IDC_EVENT_DAYS_SPIN = 1919;
constexpr int IDC_EVENT_INFO = 1719;
constexpr int IDC_NOTE_TEXT = 1608;
constexpr int IDC_COST_DATE = 1394;
constexpr int IDC_COST_NOTE = 1396;
constexpr int IDC_COST_AMOUNT = 1397;
constexpr int IDC_COST_CURRENCY = 1398;
constexpr int IDC_COST_TYPE = 1502;
constexpr int IDC_COST_PILOT_LABEL = 1503;
constexpr int IDC_COST_PILOT = 1504;

// Texts of messages, captions and labels that the code composes.
constexpr int IDS_EDIT_SEARCHING_AIRFIELD = 6513; // "Searching airfield..."
constexpr int IDS_EDIT_NO_COUNTRY_IS_KNOWN_FOR = 6514; // "No country is known for the code %s."
constexpr int IDS_EDIT_AIRFIELD_COULD_NOT_BE_FOUND = 6515; // "The airfield could not be found in the internet."
constexpr int IDS_EDIT_PLEASE_PRESS_NEXT_IF_AIRFIELD = 6516; // "Please press \"Next\" if the airfield does not h..."
constexpr int IDS_EDIT_AIRFIELD_ALREADY_EXISTS_WITH_THIS = 6517; // "An airfield already exists with this IATA code."
constexpr int IDS_EDIT_PLEASE_COMPLETE_ICAO_CODE = 6518; // "Please complete the ICAO code."
constexpr int IDS_EDIT_AIRFIELD_ALREADY_EXISTS_WITH_ICAO = 6519; // "An airfield already exists with the ICAO code "
constexpr int IDS_EDIT_CORRESPONDING_TO_ENTERED_IATA_CODE = 6520; // " corresponding to the entered IATA code."
constexpr int IDS_EDIT_DOWNLOAD_AIRFIELD_DATA_OF = 6521; // "Download the airfield data of "
constexpr int IDS_EDIT_FROM_INTERNET_OR_COMPLETE_ICAO = 6522; // " from the internet or complete the ICAO code."
constexpr int IDS_EDIT_PLEASE_COMPLETE_ICAO_OR_IATA = 6523; // "Please complete the ICAO or IATA code."
constexpr int IDS_EDIT_AIRFIELD_ALREADY_EXISTS_WITH_THIS_2 = 6524; // "An airfield already exists with this ICAO code."
constexpr int IDS_EDIT_AIRFIELD_WILL_BE_SEARCHED_IN = 6525; // "The airfield will be searched in the internet."
constexpr int IDS_EDIT_AIRFIELD_WILL_CREATED_MANUALLY = 6526; // "The airfield will created manually."
constexpr int IDS_EDIT_PLEASE_ENTER_4_LETTER_ICAO = 6527; // "Please enter a 4 letter ICAO code or a 3 letter ..."
constexpr int IDS_EDIT_LATITUDE_IS_NOT_VALID_PLEASE = 6528; // "The latitude is not valid. Please enter a number..."
constexpr int IDS_EDIT_LONGITUDE_IS_NOT_VALID_PLEASE = 6529; // "The longitude is not valid. Please enter a numbe..."
constexpr int IDS_EDIT_SEARCHING_AIRFIELD_INFO = 6530; // "Searching airfield info"
constexpr int IDS_EDIT_PLEASE_ENTER_AIRFIELD_MANUALLY = 6531; // "Please enter the airfield manually."
constexpr int IDS_EDIT_AIRFIELD_WITH_ICAO_CODE_COULD = 6532; // "The airfield with the ICAO-Code %1 could not be ..."

constexpr int IDS_EDIT_A_TYPE = 6695; // "a type"
constexpr int IDS_EDIT_A_PILOT = 6696; // "a Pilot"
constexpr int IDS_EDIT_A_TAKEOFF_FIELD = 6697; // "a take off field"
constexpr int IDS_EDIT_A_LANDING_FIELD = 6698; // "a landing field"
constexpr int IDS_EDIT_A_NAME = 6699; // "a name"
constexpr int IDS_EDIT_NO_REMINDER = 6701; // "No reminder"
constexpr int IDS_EDIT_REMINDING_FROM = 6702; // "Reminding from"
