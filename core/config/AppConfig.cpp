/*
 * Defines the shared configuration pointer, null until it is set.
 */
#include "core/config/AppConfig.h"

CKxConfig* g_pConfig = nullptr;
