#pragma once

#include "questiontables.h"

namespace vz {

// The tables built into the programs (parsed once, on first use).
const WordStartTable &builtInWordStartTable();
const SentenceTable &builtInSentenceTable();

} // namespace vz
