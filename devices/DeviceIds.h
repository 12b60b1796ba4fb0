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
