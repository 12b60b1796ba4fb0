// Export marker of the bridge library: everything else in it stays hidden.
#pragma once

#if defined(QV_BRIDGE_BUILD)
#define QV_BRIDGE_API __attribute__((visibility("default")))
#else
#define QV_BRIDGE_API
#endif
