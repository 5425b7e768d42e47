// Marks what the shared library exports. Everything else is internal to it.
// Usable from C and C++ headers alike.
#pragma once

#if defined(_WIN32)
#if defined(MORV_BUILDING_LIBRARY)
#define MORV_EXPORT __declspec(dllexport)
#else
#define MORV_EXPORT __declspec(dllimport)
#endif
#else
#define MORV_EXPORT __attribute__((visibility("default")))
#endif
