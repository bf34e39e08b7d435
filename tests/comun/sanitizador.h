#pragma once
// Under AddressSanitizer, Qt's own allocations still alive at exit would be reported as leaks and fail every
// test program, test discovery included (which runs outside ctest's environment): leak checking stays off.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAZAVUELO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TRAZAVUELO_ASAN 1
#endif

#ifdef TRAZAVUELO_ASAN
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
