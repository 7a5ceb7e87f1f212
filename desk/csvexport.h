#pragma once

#include "logbook.h"
#include "readingtime.h"

#include <QByteArray>

#include <optional>

namespace vz {

// The sessions of a log as CSV (RFC 4180, UTF-8, CRLF): one row for each
// program of each session in the period (all of them without one), then one
// row for each line the desk could not read, with its text in the last
// column, so that nothing of the log is left out.
QByteArray sessionsCsv(const ClassLog &log, const std::optional<Period> &period);

} // namespace vz
