#pragma once

#include "datafolder.h"
#include "fatal.h"
#include "installation.h"
#include "program.h"
#include "progressrecorder.h"
#include "seams.h"
#include "session.h"
#include "settings.h"

#include <QString>
#include <QStringList>

#include <array>

namespace vz {

// The waits of the shared-file protocol on the program's clock: they hold
// input and keep the windows painted like every other pause.
class SeamsWaiter : public LockWaiter {
public:
    explicit SeamsWaiter(Seams &seams) : m_seams(seams) {}
    qint64 elapsedMs() override;
    void pause(int ms) override;
    double random() override { return m_seams.random(); }

private:
    Seams &m_seams;
    bool m_started = false;
    float m_last = 0;
    qint64 m_elapsed = 0;
};

// The common module of a program: the values every window shares, for the
// whole run, and the operations on the shared files. It is the front of the
// services it owns (the installation's program folder, the data folder, the
// session and the layout scale), under the names the windows know them by;
// each value is changed by one function.
class Common {
public:
    Common(const ProgramTraits &traits, Seams &seams);

    const ProgramTraits &traits() const { return m_traits; }
    Seams &seams() const { return m_seams; }

    Installation &installation() { return m_installation; }
    // The progress records of the run's answered questions.
    ProgressRecorder &progress() { return m_progress; }
    const DataFolder &dataFolder() const { return m_data; }
    const Session &session() const { return m_session; }

    // The program folder (settings files, users list, tracking log) and the
    // data folder (stories, pictures, sounds).
    const QString &ProgramDir() const { return m_installation.folder(); }
    void setProgramDir(const QString &dir) { m_installation.setFolder(dir); }
    const QString &DataDir() const { return m_data.dir(); }
    void setDataDir(const QString &dir) { m_data.setDir(dir); }

    // The session.
    const QString &UserName() const { return m_session.userName(); }
    void setUserName(const QString &name) { m_session.setUserName(name); }
    const QString &SessionStartText() const { return m_session.startText(); }
    float SessionStartTime() const { return m_session.startTime(); }
    void beginSession(const QString &startText, float startTime) { m_session.begin(startText, startTime); }
    const QString &SessionActivity() const { return m_session.activity(); }
    void setSessionActivity(const QString &activity) { m_session.setActivity(activity); }
    // At the end: the two lines of the session's log entry.
    void finishSession(const QString &startLine, const QString &activityLine)
    {
        m_session.begin(startLine, m_session.startTime());
        m_session.setActivity(activityLine);
    }
    const UserSettings &CurrentSettings() const { return m_session.settings(); }
    void useSettings(const UserSettings &settings) { m_session.useSettings(settings); }
    // This program's slot of the settings in use.
    const ProgramSlot &slot() const { return CurrentSettings().ProgramSlot[size_t(m_traits.slot)]; }
    void setSlot(const ProgramSlot &value) { m_session.setProgramSlot(m_traits.slot, value); }

    // The story open: its stem, and the catalogue's title and credits.
    const QString &StoryStem() const { return m_session.storyStem(); }
    const QString &StoryTitle() const { return m_session.storyTitle(); }
    const std::array<QString, 2> &AuthorLine() const { return m_session.authorLine(); }
    void setStory(const QString &stem);

    // How the game windows are scaled to the window they fill.
    const std::array<float, 3> &ScaleFactors() const { return m_scaleFactors; }
    void setScaleFactors(const std::array<float, 3> &factors) { m_scaleFactors = factors; }

    int16_t Initialised = 0;
    QString VersionText;
    const QString CrLf = QStringLiteral("\r\n");
    int16_t ColourBits = 0;
    int16_t FirstActivate = 0;
    QString MessageChannel;
    int16_t PasswordResult = 0;
    vz::GlobalSettings GlobalSettings;
    QStringList UserList;

    // Settings files in the program directory. A load that fails is a fatal
    // error: it gives nothing and the program is ending.
    bool LoadGlobalSettings();
    bool SaveGlobalSettings(int16_t showMessage);
    std::optional<UserSettings> LoadUserSettings(const QString &fileName);
    bool SaveUserSettings(const QString &fileName, const UserSettings &settings, int16_t showMessage);
    // Saves this program's slot of the settings in use into the named file
    // as it stands on disk: its other slots belong to others.
    bool SaveProgramSlot(const QString &fileName, int16_t showMessage);

    // Users list and tracking log.
    bool LoadUserList();
    int16_t AppendSessionToLog(const QString &entry, const QString &name);

    // The missing-data window: MessageChannel holds the request, then the
    // answer, as the family's windows expect.
    NoDataAnswer askNoData(const NoDataRequest &request);

    // Catalogue, names and files.
    QString LookupStory(const QString &stem);
    QString NameToStem(const QString &name) const;
    QString FindFile(QString &name, int16_t ask);
    QString FindFile(const QString &name, int16_t ask);

    // Reads "DATA\" + StoryStem + ".DAT" of the data directory; PageCount 10.
    // False after a fatal error.
    bool ReadStoryFile(StoryPages &out);

    // Shows the message of a fatal error and ends the program; text is the
    // file concerned.
    void FatalError(const QString &text, Fatal kind);
    void FatalError(const QString &text, const QString &kindName);
    // Closes the frame the usual way (its session is written) and asks the
    // program to end. Whoever called it returns at once, and so does every
    // caller that sees ended(): the program stops without running on.
    void endProgram();
    // The program ends without its closing work ("No - quit").
    void endedWithoutClosing() { m_ended = true; }
    bool ended() const { return m_ended; }

    // Waits on the clock, holding input, until it passes deadline or reads
    // below guard (the clock wraps to 0 at midnight).
    void waitUntil(float deadline, float guard);

    QString programFile(const QString &fileName) const { return m_installation.path(fileName); }

private:
    void showFatal(const MessageText &message);

    const ProgramTraits &m_traits;
    Seams &m_seams;
    SeamsWaiter m_waiter;
    Installation m_installation;
    ProgressRecorder m_progress{m_installation};
    DataFolder m_data;
    Session m_session;
    std::array<float, 3> m_scaleFactors{1, 1, 1};
    QString m_uncertainLogEntry; // entry and name whose write the share lost
    bool m_logFullTold = false;
    bool m_ended = false;
};

} // namespace vz
