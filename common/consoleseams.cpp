/*
 * Console seams for the command-line tools: the clock gives the time of day in seconds, random
 * draws from the member generator, and messages go to standard error with a yes/no question
 * answered No and any other Ok. A missing-data request or an ending exits the process with status
 * 1.
 */
#include "consoleseams.h"

#include "common.h"

#include <QTime>

#include <cstdio>
#include <cstdlib>

namespace vz {

float ConsoleSeams::clock()
{
    // Seconds since midnight, so the value falls back to 0 when the day turns.
    return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

float ConsoleSeams::random()
{
    // 24 random bits: every value lies strictly below 1.
    return float(m_generator() >> 8) / float(1 << 24);
}

void ConsoleSeams::seedFromClock()
{
    m_generator.seed(unsigned(QTime::currentTime().msecsSinceStartOfDay()));
}

MessageAnswer ConsoleSeams::message(MessageIcon, const QString &title, const QString &text, MessageButtons buttons)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s\n\n%s\n", qPrintable(title), qPrintable(plain));
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

void ConsoleSeams::showNoData(Common &common)
{
    std::fprintf(stderr, "Missing: %s\n", qPrintable(common.MessageChannel));
    endProgram();
}

void ConsoleSeams::endProgram()
{
    std::exit(1);
}

} // namespace vz
