#pragma once

#include <gtest/gtest.h>

// A single-threaded test that only grinds through a bound (hundreds of
// thousands of parser or script steps) gains nothing from ThreadSanitizer,
// which slows it past the per-test timeout; the plain and address-sanitizer
// builds run it.
#if defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_THREAD_SANITIZER() GTEST_SKIP() << "single-threaded and slow under ThreadSanitizer"
#else
#define SKIP_UNDER_THREAD_SANITIZER() static_cast<void>(0)
#endif
