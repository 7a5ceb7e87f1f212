#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace vz {

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double v);

// The longest leading decimal number of a text (spaces before it skipped);
// an empty or non-numeric text reads as 0.
double leadingNumber(QByteArrayView text);

// leadingNumber rounded into a 16-bit value; nothing when out of range.
std::optional<int16_t> leadingInt16(QByteArrayView text);

} // namespace vz
