#pragma once

#include "util/HashList.h"

// The zodiac sign of a birthday; the name is empty when no sign matches.
class TSternzeichen {
public:
    TSternzeichen(int month, int day);

    const FString &Name() const { return m_name; }
    // The sign's days, "20.02. bis 20.03."; empty when no sign matches.
    const FString &Range() const { return m_range; }

private:
    FString m_name;
    FString m_range;
};
