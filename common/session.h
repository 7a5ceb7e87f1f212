#pragma once

#include "settings.h"

#include <QString>

#include <array>

namespace vz {

// Who is using the program, since when and with which settings, and the
// story open: each value is changed by one function.
class Session {
public:
    const QString &userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }

    // The start line of the log entry and the clock when the session began.
    const QString &startText() const { return m_startText; }
    float startTime() const { return m_startTime; }
    void begin(const QString &startText, float startTime)
    {
        m_startText = startText;
        m_startTime = startTime;
    }
    // Empty until a game window has loaded; at the end, the entry's program line.
    const QString &activity() const { return m_activity; }
    void setActivity(const QString &activity) { m_activity = activity; }

    // The user settings record in use.
    const UserSettings &settings() const { return m_settings; }
    void useSettings(const UserSettings &settings) { m_settings = settings; }
    void setProgramSlot(int slot, const ProgramSlot &value) { m_settings.ProgramSlot[size_t(slot)] = value; }

    const QString &storyStem() const { return m_storyStem; }
    const QString &storyTitle() const { return m_storyTitle; }
    const std::array<QString, 2> &authorLine() const { return m_authorLine; }
    void setStory(const QString &stem, const QString &title)
    {
        m_storyStem = stem;
        m_storyTitle = title;
    }
    void setAuthorLine(const std::array<QString, 2> &line) { m_authorLine = line; }

private:
    QString m_userName = QStringLiteral("Unknown");
    QString m_startText;
    float m_startTime = 0;
    QString m_activity;
    UserSettings m_settings;
    QString m_storyStem;
    QString m_storyTitle;
    std::array<QString, 2> m_authorLine;
};

} // namespace vz
