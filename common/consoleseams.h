#pragma once

#include "seams.h"

#include <random>

namespace vz {

// Seams for command-line tools: the real clock, a seeded generator, messages
// written to standard error, no windows.
class ConsoleSeams : public Seams {
public:
    float clock() override;
    float random() override;
    void seedFromClock() override;
    MessageAnswer message(MessageIcon icon, const QString &title, const QString &text, MessageButtons buttons) override;
    void showNoData(Common &common) override;
    [[noreturn]] void endProgram() override;

private:
    std::mt19937 m_generator{12345};
};

} // namespace vz
