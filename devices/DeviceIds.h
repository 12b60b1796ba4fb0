// Dialog and control ids of the device wizards.
#pragma once

constexpr int IDD_GPSLOGGER_SELECT = 358;
constexpr int IDD_GPSFLIGHT_FLIGHTS = 361;
constexpr int IDC_GPSFLIGHT_LIST = 1945;
constexpr int IDC_GPX_PATH = 1934;
constexpr int IDC_GPX_BROWSE = 1935;
constexpr int IDC_GPX_MODE_TIMES = 1936;
constexpr int IDC_GPX_MODE_GPS = 1937;
constexpr int IDC_GPX_TAXI = 2103;
constexpr int IDC_GPX_TOLA = 2104;
constexpr int IDI_BROWSE = 347;

// Texts of messages, captions and labels that the code composes.
constexpr int IDS_DEV_IMPORT_FLIGHTS_AND_GPS_DATA = 1988; // "Import flights and GPS data from a GPX file."
constexpr int IDS_DEV_PLEASE_SELECT_GPX_FILE_THAT = 1989; // "Please select the GPX file that you want to import."
constexpr int IDS_DEV_READING_DATA_FROM_GPX_FILE = 1990; // "Reading data from a GPX file."
constexpr int IDS_DEV_IMPORT_FLIGHT_TIMES = 1991; // "Import flight times"
constexpr int IDS_DEV_IMPORT_FLIGHT_TIMES_AND_GPS = 1992; // "Import flight times and GPS data"
constexpr int IDS_DEV_IN_ORDER_TO_GET_CORRECT = 1993; // "In order to get correct block times, please acti..."
constexpr int IDS_DEV_PLEASE_SELECT_DATA_THAT_YOU = 4994; // "Please select the data that you want to import."
constexpr int IDS_DEV_IMPORT_FLIGHTS_FROM = 5119; // "Import flights from %1"
constexpr int IDS_DEV_TRANSFER_FLIGHT_TIMES_ONLY = 5121; // "Transfer flight times only"
constexpr int IDS_DEV_TRANSFER_FLIGHT_TIMES_AIRFIELDS_AND = 5122; // "Transfer flight times, airfields and GPS data"
constexpr int IDS_DEV_READING_DATA_FROM = 5123; // "Reading data from %1."
constexpr int IDS_DEV_PLEASE_SELECT_FLIGHTS_TO_BE = 5124; // "Please select the flights to be imported."
constexpr int IDS_DEV_TRANSFER_FLIGHT_TIMES_AND_AIRFIELDS = 5125; // "Transfer flight times and airfields"
constexpr int IDS_DEV_TRANSFER_FLIGHT_TIMES_AND_BAROGRAM = 5126; // "Transfer flight times and barogram"
constexpr int IDS_DEV_CHECK_CONNECTION_WITH = 5141; // "Check connection with %1."
constexpr int IDS_DEV_THRESHOLD_FOR_TAKEOFF_LANDING_MUST =
    5581; // "The threshold for takeoff/landing must at least ..."
constexpr int IDS_DEV_CONNECT_WITH_COMPUTER_AND_TURN = 5662; // "Connect %1 with the computer and turn the device..."
constexpr int IDS_DEV_THRESHOLDS = 6040; // "Thresholds"
constexpr int IDS_DEV_QUILLAVEN = 6099; // "Quillaven"
constexpr int IDS_DEV_SELECT_FILE = 6210; // "Select file"
constexpr int IDS_DEV_SELECT_DATA = 6211; // "Select data"
constexpr int IDS_DEV_READING_DATA = 6310; // "Reading data"
constexpr int IDS_DEV_SELECT_FLIGHTS = 6311; // "Select flights"
constexpr int IDS_DEV_WAYPOINTS = 6312; // "Waypoints"
constexpr int IDS_DEV_ROUTES = 6313; // "Routes"
constexpr int IDS_DEV_GPS_EXCHANGE_FORMAT = 6348; // "GPS Exchange Format"
constexpr int IDS_DEV_CHECK_CONNECTION = 6355; // "Check connection"
constexpr int IDS_DEV_IS_CONNECTED_BUT_SYSTEM_DRIVER = 6608; // "%1 is connected, but the system's driver for the..."
constexpr int IDS_DEV_SERIAL_PORT_OF_MAY_NOT = 6609; // "The serial port of %1 may not be opened. Add you..."
constexpr int IDS_DEV_CHECKING_CONNECTION_WITH_PLEASE_WAIT = 6610; // "Checking connection with %1. Please wait..."
constexpr int IDS_DEV_DEVICE_DOES_NOT_CONTAIN_ANY = 6611; // "The device does not contain any flights. The imp..."
constexpr int IDS_DEV_ERROR_OCCURED_WHILE_READING_FLIGHTS =
    6612; // "An error occured while reading the flights. Plea..."
constexpr int IDS_DEV_ERROR_OCCURED_WHILE_COMMUNICATING_WITH =
    6613; // "An error occured while communicating with the de..."
constexpr int IDS_DEV_CONNECTION_WITH_DEVICE_WAS_LOST = 6614; // "The connection with the device was lost. The fli..."
constexpr int IDS_DEV_ALTITUDE_AND_GPS_DATA_OF = 6615; // "The altitude and GPS data of the flight could no..."
constexpr int IDS_DEV_PLEASE_SELECT_ONE_OR_MORE = 6616; // "Please select one or more flights to be imported."
constexpr int IDS_DEV_SELECT_GPX_FILE = 6617; // "Select GPX file"
constexpr int IDS_DEV_FILE_CANNOT_BE_OPENED = 6618; // "The file cannot be opened:\n"
constexpr int IDS_DEV_FILE_CANNOT_BE_READ = 6620; // "The file cannot be read:\n"
constexpr int IDS_DEV_ANALYSING_DATA = 6621; // "Analysing data..."
constexpr int IDS_DEV_GPX_FILE_DOES_NOT_CONTAIN = 6622; // "The GPX file does not contain any flights."
constexpr int IDS_DEV_READING_FLIGHTS = 6623; // "Reading flights..."
constexpr int IDS_DEV_READING_GPS_DATA = 6624; // "Reading GPS data..."
constexpr int IDS_DEV_EXPORT = 6625; // "Export"
constexpr int IDS_DEV_FILE_CANNOT_BE_WRITTEN = 6626; // "The file cannot be written:\n"
constexpr int IDS_DEV_IMPORT = 6627; // "Import"
constexpr int IDS_DEV_WOULD_YOU_LIKE_TO_DELETE = 6628; // "Would you like to delete the GPS data of the fli..."
constexpr int IDS_DEV_DELETE_GPS_DATA = 6629; // "Delete GPS data"
constexpr int IDS_DEV_GPX_FILE_HAS_NO_GPS = 6630; // "The GPX file has no GPS data."
constexpr int IDS_DEV_GPS_DATA_OF_THIS_GPX = 6631; // "The GPS data of this GPX file does not belong to..."
constexpr int IDS_DEV_READING_DATA_FROM_OSKAR_FLIGHTTIMER = 6632; // "Reading data from Oskar FlightTimer."
constexpr int IDS_DEV_DATE = 6016; // "Date"
constexpr int IDS_DEV_TAKEOFF_FIELD = 6129; // "Takeoff field"
constexpr int IDS_DEV_LANDING_FIELD = 6130; // "Landing field"
