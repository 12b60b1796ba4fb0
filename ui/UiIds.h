// Numeric ids of the toolkit's commands, controls and notifications. They
// keep the numbers the program's dialogs, views and frames have always used.
#pragma once

// Buttons of sheets and dialogs.
constexpr int KX_ID_OK = 1;
constexpr int KX_ID_CANCEL = 2;
constexpr int KX_ID_HELP = 9;
constexpr int ID_WIZBACK = 12323;
constexpr int ID_WIZNEXT = 12324;
constexpr int ID_WIZFINISH = 12325;
constexpr int ID_WIZDIVIDER = 12327;

// Wizard button mask bits.
constexpr int KX_WIZBTN_BACK = 1;
constexpr int KX_WIZBTN_NEXT = 2;
constexpr int KX_WIZBTN_FINISH = 4;

// Pictures.
constexpr int IDB_WIZARD_HEADER = 350;
constexpr int IDR_SPLASH_GERMAN = 199;
constexpr int IDR_SPLASH_ENGLISH = 244;

// Progress page: dialog template, status text and bar, and the command that
// carries a finished task's status back to the page.
constexpr int IDD_PROGRESS_PAGE = 360;
constexpr int IDC_PROGRESS_BAR = 1943;
constexpr int IDC_PROGRESS_TEXT = 1944;
constexpr int KX_CMD_PROGRESS_DONE = 32780;

// Commands the list control sends to its owner.
constexpr int ID_ENTRY_NEW = 32816;
constexpr int ID_ENTRY_EDIT = 32817;
constexpr int ID_ENTRY_DELETE = 32818;
// List control notifications and internal commands.
constexpr int KXLN_SORT = 32819;
constexpr int KXLN_ROWCOLOR = 32820;
constexpr int KXLN_GETDISPINFO = -177;
constexpr int KXLN_GETTOOLTIP = -530;
constexpr int KX_CMD_LIST_FITLAST = 32780;
constexpr int KX_CMD_COLUMN_MENU = 4875;
// The sort menu's items: this base plus the display index of the column.
constexpr int KX_CMD_SORT_MENU = 24000;

// Navigation bar.
constexpr int IDC_NAVIGATION_BAR = 1001;
constexpr int KXON_FOLDER_CHANGING = 32780;
constexpr int KXON_FOLDER_CHANGED = 32781;
constexpr int KXON_ITEM_HOT = 32782;
constexpr int KXON_MENUBUTTON_CLICK = 32783;

// Tab control.
constexpr int IDC_TAB_STRIP = 1829;
constexpr int KXTN_SELECTED = 0;
constexpr int KX_CMD_TAB_MENU_FIRST = 32768;
constexpr int KX_CMD_TAB_MENU_LAST = 33768;
// wx menu items take ids below 32767: the overflow menu's items carry this
// base plus the tab index instead of 32768 plus the index.
constexpr int KX_TAB_MENU_WXID = 22768;

// Toolbar.
constexpr int IDC_TOOLBAR = 1000;
constexpr int TBN_DROPDOWN = -710;
// Escape pressed while the bar has the keys: the owner gives them back to
// its main control and answers 1.
constexpr int KXTBN_ESCAPE = -719;

// Label notifications.
constexpr int KXLBN_CLICK = 0x8200;
constexpr int KXLBN_RCLICK = 0x8201;

// Text numbers of the toolkit's messages.
constexpr int IDS_ENTER_INTEGER_RANGE = 5506;
constexpr int IDS_TOO_MANY_CHARS = 5507;

// Texts of the toolkit's buttons and messages, in both program languages.
constexpr unsigned IDS_HELP_BUTTON = 4523; // "&Help"
constexpr unsigned IDS_CANCEL = 6000; // "Cancel"
constexpr unsigned IDS_FINISH = 6163; // "Finish"
constexpr unsigned IDS_RETRY_BUTTON = 6710; // "&Retry"
constexpr unsigned IDS_ABORT_BUTTON = 6711; // "&Abort"
constexpr unsigned IDS_IGNORE_BUTTON = 6712; // "&Ignore"
constexpr unsigned IDS_YES_BUTTON = 6713; // "&Yes"
constexpr unsigned IDS_NO_BUTTON = 6714; // "&No"
constexpr unsigned IDS_FIELD_EMPTY = 6715; // "The field must not be empty."
constexpr unsigned IDS_PLEASE_ENTER = 6716; // "Please enter %s."
constexpr unsigned IDS_BACK_BUTTON = 6161; // "&Back", every wizard's
constexpr unsigned IDS_NEXT_BUTTON = 6162; // "&Next"
constexpr unsigned IDS_REPLACE_FILE = 6717; // "The file \"%s\" exists already. Replace it?"
constexpr unsigned IDS_PRESS_ESC_TO_ABORT = 6719; // "Press ESC to abort..."
constexpr unsigned IDS_ABORTING = 6720; // "Aborting..."
constexpr unsigned IDS_HELP_NOT_OPENED = 6721; // "The help could not be opened in a browser:"
constexpr unsigned IDS_TAB_GROUP_OTHER = 6722; // "Other"
constexpr unsigned IDS_INITIALIZING = 6854; // "Initializing..."
