#pragma once

#include "program.h"
#include "seams.h"
#include "settings.h"
#include "storydatafile.h"

#include <QString>
#include <QStringList>
#include <array>

namespace vz {

// Per-page picture data of the open story, as the games read it.
struct StoryPages {
    std::vector<StoryPage> pages; // page f at index f - 1
    int16_t PageCount = 0;

    const StoryPage &page(int f) const; // an empty page outside 1..N
};

// The common module of a program: the shared globals, which live for the
// whole run, and the operations on the shared files that use them.
class Common {
public:
    Common(const ProgramTraits &traits, Seams &seams);

    const ProgramTraits &traits() const { return m_traits; }
    Seams &seams() const { return m_seams; }

    int16_t Initialised = 0;
    QString VersionText;
    QString ProgramDir;
    QString DataDir;
    const QString CrLf = QStringLiteral("\r\n");
    QString UserName = QStringLiteral("Unknown");
    QString SessionStartText;
    float SessionStartTime = 0;
    QString SessionActivity;
    int16_t ColourBits = 0;
    QString WarningKind;
    int16_t FirstActivate = 0;
    std::array<float, 3> ScaleFactors{1, 1, 1};
    int16_t BaseWidth = 9600;
    int16_t BaseHeight = 6630;
    QString MessageChannel;
    QString StoryStem;
    QString StoryTitle;
    std::array<QString, 2> AuthorLine;
    QString ChooserPath;
    QString ChooserPattern;
    int16_t PasswordResult = 0;
    vz::GlobalSettings GlobalSettings;
    UserSettings LoadedSettings;
    UserSettings CurrentSettings;
    QStringList UserList;

    // Settings files in the program directory.
    void LoadGlobalSettings();
    bool SaveGlobalSettings(int16_t showMessage);
    void LoadUserSettings(const QString &fileName);
    bool SaveUserSettings(const QString &fileName, int16_t showMessage);

    // Users list and tracking log.
    void LoadUserList();
    int16_t AppendSessionToLog(const QString &entry, const QString &name);

    // Catalogue, names and files.
    QString LookupStory(const QString &stem);
    QString NameToStem(const QString &name) const;
    QString FindFile(QString &name, int16_t ask);
    QString FindFile(const QString &name, int16_t ask);

    // Reads "DATA\" + StoryStem + ".DAT" of the data directory; PageCount 10.
    void ReadStoryFile(StoryPages &out);

    [[noreturn]] void FatalError(const QString &text, const QString &kind);

    // Waits on the clock, holding input, until it passes deadline or reads
    // below guard (the clock wraps to 0 at midnight).
    void waitUntil(float deadline, float guard);

    QString programFile(const QString &fileName) const;

private:
    // The lock every program takes to change a file of the program folder.
    QString folderLockPath() const;
    // Reads a file of the program folder, which another PC may be replacing.
    std::optional<QByteArray> readProgramFile(const QString &path, qint64 maxBytes);
    // Writes a record over the start of a file of the program folder, under
    // that lock; false when it could not be written.
    bool writeProgramFile(const QString &fileName, const QByteArray &record);

    const ProgramTraits &m_traits;
    Seams &m_seams;
    QString m_uncertainLogEntry; // entry and name whose write the share lost
    bool m_logFullTold = false;
};

// Settings files that are not user records and must never be written as one.
bool isReservedSettingsName(const QString &fileName);

} // namespace vz
