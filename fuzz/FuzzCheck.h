/*
 * Defines FUZZ_CHECK, which prints the failed condition's text with its file and line to stderr
 * and then calls std::abort.
 */
#pragma once

// A broken property ends the run loudly, under libFuzzer and in the corpus replay alike.

#include <cstdio>
#include <cstdlib>

// The do-while(0) wrapper makes the macro one statement, so it also works after an unbraced if;
// the condition is evaluated once.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
