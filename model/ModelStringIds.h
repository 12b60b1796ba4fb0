// Symbolic names of the string numbers the data model shows. The numbers
// are fixed (the text table is keyed by them); texts are read through
// CTranslator.
#pragma once

// Aircraft types: codes of category, class, engine, weight, crew, operation.
constexpr unsigned IDS_TYPE_CATEGORY_AIRPLANE_LAND = 6075; // "Flugzeug Land" / "Airplane Land"
constexpr unsigned IDS_TYPE_CATEGORY_AIRPLANE_SEA = 6076; // "Flugzeug Wasser" / "Airplane Sea"
constexpr unsigned IDS_TYPE_CATEGORY_ROTARY_LAND = 6077; // "Hubschrauber Land" / "Rotary Land"
constexpr unsigned IDS_TYPE_CATEGORY_ROTARY_SEA = 6078; // "Hubschrauber Wasser" / "Rotary Sea"
constexpr unsigned IDS_TYPE_CATEGORY_GLIDER = 6079; // "Segelflugzeug" / "Glider"
constexpr unsigned IDS_TYPE_CATEGORY_MOTORGLIDER = 6080; // "Motorsegler" / "Motorglider"
constexpr unsigned IDS_TYPE_CATEGORY_ULTRALIGHT = 6081; // "Ultraleicht" / "Ultralight"
constexpr unsigned IDS_TYPE_CATEGORY_PARAGLIDER = 6082; // "UL-Motorschirm" / "Powered paraglider"
constexpr unsigned IDS_TYPE_SIMULATOR = 6083; // "Simulator" (category 8, operation 5)
constexpr unsigned IDS_TYPE_CATEGORY_GYROPLANE = 6368; // "Tragschrauber" / "Gyroplane"
constexpr unsigned IDS_TYPE_CLASS_SINGLE_ENGINE = 6084; // "Einmotorig" / "Single engine"
constexpr unsigned IDS_TYPE_CLASS_MULTI_ENGINE = 6085; // "Mehrmotorig" / "Multi engine"
constexpr unsigned IDS_TYPE_NOT_PRESENT = 6268; // "Nicht vorhanden" / "None" (class 2, engine 3)
constexpr unsigned IDS_TYPE_ENGINE_PISTON = 6087; // "Kolben" / "Piston"
constexpr unsigned IDS_TYPE_ENGINE_TURBOPROP = 6088; // "Turboprop"
constexpr unsigned IDS_TYPE_ENGINE_JET = 6089; // "Turbine" / "Jet"
constexpr unsigned IDS_TYPE_WEIGHT_2_TO_5_7 = 6090; // "2 bis 5,7 t" / "2 to 5.7 t"
constexpr unsigned IDS_TYPE_WEIGHT_5_7_TO_14_5 = 6091; // "5,7 bis 14,5 t" / "5.7 to 14.5 t"
constexpr unsigned IDS_TYPE_WEIGHT_14_5_TO_20 = 6092; // "14,5 bis 20 t" / "14.5 to 20 t"
constexpr unsigned IDS_TYPE_CREW_SINGLE_PILOT = 6362; // "Einzelner Pilot" / "Single pilot"
constexpr unsigned IDS_TYPE_CREW_MULTI_PILOT = 6363; // "Mehrere Piloten" / "Multi pilot"
constexpr unsigned IDS_TYPE_OPERATION_CS25 = 6094; // "EASA CS-25"
constexpr unsigned IDS_TYPE_OPERATION_FAR135 = 6095; // "FAR 135"
constexpr unsigned IDS_TYPE_OPERATION_FAR61 = 6096; // "FAR 61"
constexpr unsigned IDS_TYPE_OPERATION_FIGHTER = 6097; // "Kampfjet" / "Fighter"
constexpr unsigned IDS_TYPE_OPERATION_MIL_TRANSPORT = 6098; // "Militärtransport" / "Military Transport"
constexpr unsigned IDS_TYPE_OPERATION_PRIVATE = 6093; // "Privat" / "Private"

// Aircraft: cost input and aircraft-log flight-time input.
constexpr unsigned IDS_COST_INPUT_NONE = 6111; // "Keine" / "None"
constexpr unsigned IDS_COST_INPUT_FLIGHT_TIME = 6109; // "Flugzeit" / "Flight time"
constexpr unsigned IDS_COST_INPUT_BLOCK_TIME = 6110; // "Blockzeit" / "Block time"
constexpr unsigned IDS_INPUT_TAKEOFF_LANDING = 5185; // "Start- und Landezeit" / "Takeoff and landing time"

// Settings: option texts.
constexpr unsigned IDS_INPUT_DECIMAL = 6137; // "Dezimal" / "Decimal"
constexpr unsigned IDS_HOBBS_NONE = 6268; // "Nicht vorhanden" / "None"
constexpr unsigned IDS_HOBBS_METER_READINGS = 6201; // "Zählerstände" / "Meter readings"
constexpr unsigned IDS_HOBBS_OPERATING_TIME = 6202; // "Betriebsdauer" / "Operating time"
constexpr unsigned IDS_AIRFIELD_AS_ICAO = 6100; // "ICAO-Code" / "ICAO code"
constexpr unsigned IDS_AIRFIELD_AS_IATA = 6340; // "IATA-Code" / "IATA code"
constexpr unsigned IDS_AIRFIELD_AS_NAME = 6101; // "Name"
constexpr unsigned IDS_LAYOUT_SPECIAL = 6290; // "Eigenes Layout" / "Own layout"
constexpr unsigned IDS_LAYOUT_LIST = 6291; // "Liste" / "List"
constexpr unsigned IDS_LAYOUT_LOGBOOK = 6292; // "Vantelbo" / "Quillaven"
constexpr unsigned IDS_LAYOUT_LANDSCAPE = 6293; // "Querformat" / "Landscape"
constexpr unsigned IDS_LAYOUT_AIRCRAFT_LOG = 6319; // "Bordbuch" / "Aircraft log"

// Flight log: function on board.
constexpr unsigned IDS_FLIGHT_AS_PIC = 6120; // "Flugzeugführer" / "Pilot in command"
constexpr unsigned IDS_FLIGHT_AS_SIC = 6121; // "Zweiter Flugzeugführer" / "Second in command"
constexpr unsigned IDS_FLIGHT_AS_STUDENT = 6122; // "Flugschüler" / "Student"
constexpr unsigned IDS_FLIGHT_AS_STUDENT_PPL = 6123; // "Flugschüler (PPL)" / "Student (PPL)"
constexpr unsigned IDS_FLIGHT_AS_INSTRUCTOR = 6124; // "Fluglehrer" / "Instructor"
constexpr unsigned IDS_FLIGHT_AS_ENGINEER = 6125; // "Flugingenieur" / "Flight engineer"
constexpr unsigned IDS_FLIGHT_AS_PICUS = 6318; // "PICus" / "Dual received"

// Texts of messages, captions and labels that the code composes.
constexpr unsigned IDS_DOC_BACKUP_COPY = 6500; // "The backup copy \""
constexpr unsigned IDS_DOC_DOES_NOT_EXIST = 6501; // "\" does not exist."
constexpr unsigned IDS_DOC_DATABASE = 6502; // "The database \""
constexpr unsigned IDS_DOC_HAS_NOT_BEEN_RESTORED_IT = 6503; // "\" has not been restored: it could not be kept.\n"
constexpr unsigned IDS_DOC_REPLACED_DATABASE_HAS_BEEN_KEPT = 6504; // "\n\nThe replaced database has been kept as:\n"
constexpr unsigned IDS_DOC_FILE = 6505; // "The file \""
constexpr unsigned IDS_DOC_FILE_2 = 6506; // "The file \""
constexpr unsigned IDS_DOC_IS_READONLY_OR_YOU_DO = 6507; // "\" is readonly or you do not have write access i..."
constexpr unsigned IDS_DOC_MOVE_FILE_E_G_INTO = 6508; // "\n\nMove the file e.g. into the directory "
constexpr unsigned IDS_DOC_ERROR_OCCURED_WHILE_ACTUALIZING_DATABASE =
    6509; // "An error occurred while updating the database."
constexpr unsigned IDS_DOC_DATABASE_HAS_BEEN_RESTORED = 6510; // "\nThe database has been restored."
constexpr unsigned IDS_DOC_REPLACED_DATABASE_HAS_BEEN_KEPT_2 = 6511; // "\nThe replaced database has been kept as:\n"
constexpr unsigned IDS_DOC_YOUR_SPECIAL_LAYOUT_FOR_PRINTING = 6512; // "Your own layout for printing your flight log..."
constexpr unsigned IDS_DOC_WRITING_XML_FILE = 6564; // "Writing XML file..."
constexpr unsigned IDS_DOC_EXPORTING_AIRFIELDS = 6633; // "Exporting airfields..."
constexpr unsigned IDS_DOC_EXPORTING_TYPES = 6634; // "Exporting types..."
constexpr unsigned IDS_DOC_EXPORTING_AIRCRAFT = 6635; // "Exporting aircraft..."
constexpr unsigned IDS_DOC_EXPORTING_PERSONS = 6636; // "Exporting persons..."
constexpr unsigned IDS_DOC_EXPORTING_LOG_ENTRIES = 6637; // "Exporting Quillaven entries..."
constexpr unsigned IDS_DOC_EXPORTING_AIRCRAFT_LOG_ENTRIES = 6638; // "Exporting aircraft log entries..."
constexpr unsigned IDS_DOC_EXPORTING_COST = 6639; // "Exporting cost..."
constexpr unsigned IDS_DOC_EXPORTING_DATES = 6640; // "Exporting dates..."
constexpr unsigned IDS_DOC_EXPORTING_NOTES = 6641; // "Exporting notes..."

constexpr unsigned IDS_DOC_DATA_VIOLATES_RELATION = 6703; // "The data violates a relation between tables."
constexpr unsigned IDS_TAKEOFF_SELF_LAUNCH = 6704; // "Self launch"
constexpr unsigned IDS_AIRTOW_NONE = 6705; // "No airtow"
constexpr unsigned IDS_DEPRECATED = 6581; // "deprecated"
constexpr unsigned IDS_TAKEOFF_WINCH = 6321; // "Winch launch"
constexpr unsigned IDS_TAKEOFF_AEROTOW = 6322; // "Aerotow"
constexpr unsigned IDS_AIRTOW_AIRCRAFT = 6106; // "Aircraft"
// The unit of a price per flight, after the currency and "/": "Flug" / "flight".
constexpr unsigned IDS_UNIT_FLIGHT = 7470;

// The copy made when a logbook is opened could not be made: "%1" the copy, "%2" why.
constexpr unsigned IDS_DOC_SAFETY_COPY_NOT_MADE = 7401;
