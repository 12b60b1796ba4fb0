// Numbers of the list views' commands, controls, pictures and texts.
#pragma once

// Navigation folders.
constexpr int ID_FOLDER_LOG = 32891;
constexpr int ID_FOLDER_AIRCRAFT_LOG = 32892;
constexpr int ID_FOLDER_AIRCRAFT = 32894;
constexpr int ID_FOLDER_TYPE = 32895;
constexpr int ID_FOLDER_AIRFIELD = 32896;

// Commands of the views.
constexpr int ID_LOG_NEW_SUM_ENTRY = 32868;
constexpr int ID_LOG_ALTITUDE_CHART = 32791;
constexpr int ID_LOG_GPS_ALTITUDE_CHART = 32792;
constexpr int ID_LOG_GOOGLE_EARTH = 32793;
constexpr int ID_LOG_GPS_EXPORT = 32794;
constexpr int ID_LOG_GPS_IMPORT = 32795;
constexpr int ID_LOG_GPS_DELETE = 32796;
constexpr int ID_YEAR_ALL = 32920;
constexpr int ID_YEAR_FIRST = 32921;
constexpr int ID_YEAR_LAST = 32980;

// Controls.
constexpr int IDC_VIEW_LIST = 1194;

// Pictures.
constexpr int IDI_VIEW_LOG = 231;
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
constexpr int IDS_LOG_DELETE_QUESTION = 5560;
constexpr int IDS_FILTER_OFF_CAPTION = 5577;
constexpr int IDS_FILTER_OFF_QUESTION = 5578;
constexpr int IDS_TOTAL = 6024;
constexpr int IDS_FILTERED = 6165;
