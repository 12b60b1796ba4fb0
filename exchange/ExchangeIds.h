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
