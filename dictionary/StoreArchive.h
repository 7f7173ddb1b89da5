#pragma once

// What a backup archive must hold before a restore may replace anything: at least one entry,
// and every store in it sound as its own reader would load it.

#include <string>
#include <vector>

#include "util/Compress.h"

namespace StoreArchive {

// The three store files, in the archive's order.
const std::vector<std::string> &StoreFiles();
// The store file with its German label, as messages name it: "'WB.KVWB' (Wörterbuch)".
std::string Labelled(const std::string &file);

// Why the archive is refused (German), or empty: no entry, or one or more stores that would
// load as damaged (each named).
std::string Refusal(const TCompress::TArchive &archive);

} // namespace StoreArchive
