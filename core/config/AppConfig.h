// The program's main configuration store: null before start-up creates it
// and after shut-down deletes it. Set on the main thread only.
#pragma once

class CKxConfig;

extern CKxConfig* g_pConfig;
