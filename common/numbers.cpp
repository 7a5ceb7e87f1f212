/*
 * Parses the decimal number at the start of a byte text by hand into a plain sign, digits, point
 * and exponent string, which strtod then converts; leadingInt16 narrows that result to a 16-bit
 * integer, rounding half to even.
 */
#include "numbers.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vz {

double roundHalfEven(double v)
{
    return std::nearbyint(v); // default rounding mode: to nearest, ties to even
}

// Only spaces and tabs are skipped. " -3.5e2x" gives "-3.5e2" and so -350. "12e" drops the
// exponent that has no digits and gives 12. ".", "-" and "abc" have no digits and give 0.
double leadingNumber(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string number;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        number += text[i++];
    bool digits = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        number += text[i++];
        digits = true;
    }
    if (i < n && text[i] == '.') {
        number += text[i++];
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            number += text[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            exponent += text[j++];
        bool expDigits = false;
        while (j < n && text[j] >= '0' && text[j] <= '9' && exponent.size() < 8) {
            exponent += text[j++];
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    // An overflowing number comes back as infinity, which no caller accepts.
    return std::strtod(number.c_str(), nullptr);
}

std::optional<int16_t> leadingInt16(QByteArrayView text)
{
    // 2.5 rounds to 2, and 32767.5 rounds to 32768, which is out of range; infinity fails the
    // range test as well.
    const double v = roundHalfEven(leadingNumber(text));
    if (v < -32768.0 || v > 32767.0)
        return std::nullopt;
    return static_cast<int16_t>(v);
}

} // namespace vz
