// Symbolic names of the string numbers the data model shows. The numbers
// are fixed (the text table is keyed by them); texts are read through
// CTranslator.
#pragma once

// Settings: option texts.
constexpr unsigned IDS_INPUT_DECIMAL = 6137;          // "Dezimal" / "Decimal"
constexpr unsigned IDS_HOBBS_NONE = 6268;             // "Nicht vorhanden" / "None"
constexpr unsigned IDS_HOBBS_METER_READINGS = 6201;   // "Zählerstände" / "Meter readings"
constexpr unsigned IDS_HOBBS_OPERATING_TIME = 6202;   // "Betriebsdauer" / "Operating time"
constexpr unsigned IDS_AIRFIELD_AS_ICAO = 6100;       // "ICAO-Code" / "ICAO code"
constexpr unsigned IDS_AIRFIELD_AS_IATA = 6340;       // "IATA-Code" / "IATA code"
constexpr unsigned IDS_AIRFIELD_AS_NAME = 6101;       // "Name"
constexpr unsigned IDS_LAYOUT_SPECIAL = 6290;         // "Eigenes Layout" / "Special layout"
constexpr unsigned IDS_LAYOUT_LIST = 6291;            // "Liste" / "List"
constexpr unsigned IDS_LAYOUT_LOGBOOK = 6292;         // "Vantelbo" / "Quillaven"
constexpr unsigned IDS_LAYOUT_LANDSCAPE = 6293;       // "Querformat" / "Landscape"
constexpr unsigned IDS_LAYOUT_AIRCRAFT_LOG = 6319;    // "Bordbuch" / "Aircraft log"
