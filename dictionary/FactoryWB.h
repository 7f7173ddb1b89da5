#pragma once

#include <cstddef>

// The factory dictionary's bytes, generated at build time from resources/factory-words.txt.
extern const unsigned char kFactoryWB[];
extern const std::size_t kFactoryWBSize;
