#pragma once

#include "settings.h"

namespace vz::test {

// A settings record that shows in every byte which of two saves wrote it.
inline QByteArray settingsRecord(char fill)
{
    QByteArray record = encodeUserSettings(UserSettings());
    for (qsizetype i = 0; i < record.size(); ++i)
        record[i] = char(fill + (i % 7));
    return record;
}

} // namespace vz::test
