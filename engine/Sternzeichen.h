#pragma once

#include "util/HashList.h"

// The zodiac sign of a birthday; the name is empty when no sign matches.
class TSternzeichen {
public:
    TSternzeichen(int month, int day);

    const FString &Name() const { return m_name; }

private:
    FString m_name;
};
