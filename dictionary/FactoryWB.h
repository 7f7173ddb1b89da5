#pragma once

#include <cstddef>

// The factory dictionary's bytes, generated at build time from resources/factory-words.txt,
// for programs without the Qt resource system (the calculator, tests, benchmarks).
extern const unsigned char kFactoryWB[];
extern const std::size_t kFactoryWBSize;
