/*
 * Defines the shared configuration pointer, null before any constructor runs.
 */
#include "core/AppConfig.h"

CKxConfig* g_pConfig = nullptr;
