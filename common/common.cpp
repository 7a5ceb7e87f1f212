/*
 * Implements the Common module: settings, the users list and the tracking log are read and written
 * through the shared-file protocol, and data files are found in the program or data folder. Each
 * change to a program-folder file goes through updateSharedFile under the lock file LOG.VZ.lock,
 * and the protocol's waits run on the program clock through SeamsWaiter. Failed loads call
 * FatalError, which shows a warning and ends the program once. FindFile loops with the user
 * through showNoData until the file turns up, asking is off, or the program ends.
 */
#include "common.h"

#include "ansi.h"
#include "catalogue.h"
#include "files.h"
#include "fatal.h"
#include "paths.h"
#include "sharedfile.h"
#include "tracklog.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>

namespace vz {
namespace {

constexpr qint64 MaxSettingsFileBytes = 64 * 1024;
// The read limit for USERS.VZ: 32769 records of UserRecordLength bytes.
constexpr qint64 MaxUsersFileBytes = UserRecordLength * 32769LL;
// A record is written over the start of its file; what follows it is kept
// unless the file is far larger than any settings file.
constexpr qint64 MaxRecordFileBytes = 1 << 20;

// The waits of the shared-file protocol on the program's clock: they hold
// input and keep the windows painted like every other pause.
class SeamsWaiter : public LockWaiter {
public:
    explicit SeamsWaiter(Seams &seams) : m_seams(seams) {}
    // Turns the clock, which wraps at midnight, into milliseconds since the first call; that first
    // call only records the baseline and returns 0. Each later call adds the step since the
    // previous reading, e.g. 86399.5 then 0.25 gives -86399.25 + 86400 = 0.75 s, so 750 ms are
    // added.
    qint64 elapsedMs() override
    {
        const float t = m_seams.clock();
        if (m_started) {
            float step = t - m_last;
            if (step < 0)
                step += 86400.0f; // past midnight
            m_elapsed += qint64(step * 1000.0f);
        }
        m_started = true;
        m_last = t;
        return m_elapsed;
    }
    void pause(int ms) override
    {
        // The do-while idles at least once, even for ms 0, then until the total has moved ms past
        // the reading taken here.
        const qint64 until = elapsedMs() + ms;
        do
            m_seams.idle();
        while (elapsedMs() < until);
    }
    double random() override { return m_seams.random(); }

private:
    Seams &m_seams;
    bool m_started = false;
    float m_last = 0;
    qint64 m_elapsed = 0;
};

// Lays the new record over the old file: a 10-byte record over a 25-byte file gives the record
// plus old bytes 10 to 24. When the file is missing or not longer than the record, the result is
// the record alone.
std::optional<QByteArray> recordOverStart(const QByteArray &record, const std::optional<QByteArray> &before)
{
    return before && before->size() > record.size() ? record + before->mid(record.size()) : record;
}

} // namespace

const StoryPage &StoryPages::page(int f) const
{
    static const StoryPage empty;
    // Pages are numbered from 1; 0, negative or past-the-end numbers get one shared empty page
    // instead of an index error.
    return f >= 1 && f <= int(pages.size()) ? pages[f - 1] : empty;
}

bool isReservedSettingsName(const QString &fileName)
{
    // Compared after trimming and upper-casing, so " users.vz" is reserved too.
    const QString upper = fileName.trimmed().toUpper();
    return upper == u"GLOBSET.VZ" || upper == u"USERS.VZ" || upper == u"LOG.VZ";
}

Common::Common(const ProgramTraits &traits, Seams &seams) : m_traits(traits), m_seams(seams) {}

QString Common::programFile(const QString &fileName) const
{
    return JoinPath(ProgramDir, fileName);
}

QString Common::folderLockPath() const
{
    // Empty when the program folder does not resolve to an existing path; writeProgramFile then
    // refuses to write.
    const QString folder = resolveExisting(ProgramDir);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("LOG.VZ.lock"));
}

std::optional<QByteArray> Common::readProgramFile(const QString &path, qint64 maxBytes)
{
    SeamsWaiter waiter(m_seams);
    // Each read gets a fresh waiter, whose elapsed time starts from its own first clock reading.
    return readSharedFile(folderLockPath(), path, maxBytes, waiter);
}

bool Common::writeProgramFile(const QString &fileName, const QByteArray &record)
{
    const QString lock = folderLockPath();
    if (lock.isEmpty())
        return false;
    SeamsWaiter waiter(m_seams);
    // The change lays the record over the file's current bytes as handed to it, so whatever
    // follows the record is kept in the same update.
    const UpdateResult result = updateSharedFile(
        {lock,
         programFile(fileName),
         MaxRecordFileBytes,
         [&](const std::optional<QByteArray> &before) { return recordOverStart(record, before); },
         {}},
        waiter);
    // Every other result, including an uncertain or busy one, counts as not written.
    return result == UpdateResult::Written;
}

bool Common::LoadGlobalSettings()
{
    const QString path = programFile(QStringLiteral("GLOBSET.VZ"));
    const std::optional<QByteArray> bytes = readProgramFile(path, MaxSettingsFileBytes);
    const std::optional<vz::GlobalSettings> record = bytes ? decodeGlobalSettings(*bytes) : std::nullopt;
    // A missing, unreadable or undecodable file all end here, and GlobalSettings keeps its old
    // value.
    if (!record) {
        FatalError(path, QStringLiteral("settingload"));
        return false;
    }
    GlobalSettings = *record;
    return true;
}

bool Common::SaveGlobalSettings(int16_t showMessage)
{
    const QString path = programFile(QStringLiteral("GLOBSET.VZ"));
    bool ok;
    {
        // The busy pointer ends with this block, before any message is shown.
        BusyPointer busy(m_seams);
        ok = writeProgramFile(QStringLiteral("GLOBSET.VZ"), encodeGlobalSettings(GlobalSettings));
    }
    if (!ok && showMessage != 0) {
        m_seams.message(
            MessageIcon::Warning, QStringLiteral("Can't write"),
            QStringLiteral("It was not possible to save the details concerning tracking or usernames or the password.")
                + CrLf + CrLf + QStringLiteral("Any changes you have made have been be cancelled."),
            MessageButtons::Ok);
        // Reloading puts the settings back as they are on disk, dropping the unsaved changes the
        // message calls cancelled; with showMessage 0 the in-memory changes stay.
        LoadGlobalSettings();
    }
    return ok;
}

bool Common::LoadUserSettings(const QString &fileName)
{
    const QString path = programFile(fileName);
    std::optional<UserSettings> record;
    {
        BusyPointer busy(m_seams);
        // A user whose name has no letters keeps it as the stem: such a name
        // must not reach a file outside the program directory, nor another
        // kind of settings file.
        if (isPlainFileName(fileName) && !isReservedSettingsName(fileName))
            if (const std::optional<QByteArray> bytes = readProgramFile(path, MaxSettingsFileBytes))
                record = decodeUserSettings(*bytes);
    }
    // A rejected name leaves record empty, so it is reported like an unreadable file.
    if (!record) {
        FatalError(path, QStringLiteral("settingload"));
        return false;
    }
    LoadedSettings = *record;
    return true;
}

bool Common::SaveUserSettings(const QString &fileName, int16_t showMessage)
{
    const QString path = programFile(fileName);
    // The name checks come first, so a reserved or non-plain name is never written; unlike
    // SaveGlobalSettings, only showMessage 1 shows a warning and nothing is reloaded.
    const bool ok = isPlainFileName(fileName) && !isReservedSettingsName(fileName)
                    && writeProgramFile(fileName, encodeUserSettings(LoadedSettings));
    if (!ok && showMessage == 1)
        m_seams.message(MessageIcon::Warning, m_traits.title,
                        QStringLiteral("It was not possible to save the settings file") + CrLf + nativePath(path),
                        MessageButtons::Ok);
    return ok;
}

bool Common::LoadUserList()
{
    const QString path = programFile(QStringLiteral("USERS.VZ"));
    std::optional<QStringList> list;
    {
        BusyPointer busy(m_seams);
        // During the read the list is a single empty entry, and it stays so if the read fails.
        UserList = QStringList{QString()};
        if (const std::optional<QByteArray> bytes = readProgramFile(path, MaxUsersFileBytes))
            list = decodeUserList(*bytes);
    }
    if (!list) {
        FatalError(path, QStringLiteral("file"));
        return false;
    }
    UserList = *list;
    return true;
}

int16_t Common::AppendSessionToLog(const QString &entry, const QString &name)
{
    const QString real = resolveExisting(programFile(QStringLiteral("LOG.VZ")));
    const QString lock = folderLockPath();
    // Returns 0 at once when LOG.VZ does not exist, is not a regular file or is empty, or when no
    // lock path can be formed.
    if (real.isEmpty() || lock.isEmpty() || !QFileInfo(real).isFile() || QFileInfo(real).size() == 0)
        return 0;
    const QByteArray entryBytes = toAnsi(entry);
    const QByteArray nameBytes = toAnsi(name);
    // A write whose result the share lost may have been carried out: then
    // the entry is there already and must not go in twice.
    const bool maybeWritten = m_uncertainLogEntry == entry + u'\n' + name;
    // Set by the change when the entry is found in the log; the function then reports success
    // without writing.
    bool alreadyThere = false;
    LogAppend outcome = LogAppend::Failed;
    SeamsWaiter waiter(m_seams);
    SharedFileUpdate update;
    update.lockPath = lock;
    update.filePath = real;
    update.maxBytes = MaxLogFileBytes;
    // The read bytes are accepted as the whole file only when they are empty or decode as a log.
    update.isWhole = [](const QByteArray &bytes) { return bytes.isEmpty() || decodeLog(bytes).has_value(); };
    update.change = [&](const std::optional<QByteArray> &before) -> std::optional<QByteArray> {
        // Never created here: a missing or empty log stays so.
        if (!before || before->isEmpty())
            return std::nullopt;
        // The log is searched only after an uncertain write of this same entry and name; otherwise
        // an identical entry is appended again.
        if (maybeWritten) {
            const std::optional<QByteArray> text = decodeLog(*before);
            if (text && logHasEntry(*text, entryBytes, nameBytes)) {
                alreadyThere = true;
                return std::nullopt;
            }
        }
        LogAppendOutcome appended = appendToLogBytes(*before, entryBytes, nameBytes);
        outcome = appended.result;
        // Failed and TooLong leave the file as it is, while outcome keeps which one it was for the
        // messages below.
        if (appended.result == LogAppend::Failed || appended.result == LogAppend::TooLong)
            return std::nullopt;
        return std::move(appended.fileBytes);
    };
    const UpdateResult result = updateSharedFile(update, waiter);
    // Uncertain remembers this entry for the next call; Busy keeps whatever was remembered, as
    // nothing is known to have changed; every other result forgets it.
    if (result == UpdateResult::Uncertain)
        m_uncertainLogEntry = entry + u'\n' + name;
    else if (result != UpdateResult::Busy)
        m_uncertainLogEntry.clear();
    // An entry already in the log counts as logged, so the caller gets -1 and no second copy is
    // written.
    if (alreadyThere)
        return -1;
    if (outcome == LogAppend::TooLong && !m_logFullTold) {
        // The teacher must learn why the session cannot be kept; once a run
        // is enough, the retries would only repeat it.
        m_logFullTold = true;
        m_seams.message(MessageIcon::Information, QStringLiteral("Log too long"),
                        QStringLiteral("Message for teacher.") + CrLf + CrLf
                            + QStringLiteral("The tracking log file is full.") + CrLf + CrLf
                            + QStringLiteral("Please delete some of it."),
                        MessageButtons::Ok);
    }
    // 0 tells the caller the session was not logged, -1 that it was.
    if (result != UpdateResult::Written)
        return 0;
    // Unlike the full-log message, this one is shown on every write that leaves the log nearly
    // full.
    if (outcome == LogAppend::NearlyFull)
        m_seams.message(MessageIcon::Information, QStringLiteral("Log too long"),
                        QStringLiteral("Message for teacher.") + CrLf + CrLf
                            + QStringLiteral("The tracking log file is nearly full.") + CrLf + CrLf
                            + QStringLiteral("Please delete some of it."),
                        MessageButtons::Ok);
    return -1;
}

QString Common::LookupStory(const QString &stem)
{
    const StoryLookup found = lookupStory(stem);
    // Both author lines are replaced: an unknown stem gets the default author line, an empty
    // illustrator and an empty title.
    AuthorLine = found.authorLine;
    return found.title;
}

QString Common::NameToStem(const QString &name) const
{
    return vz::NameToStem(name, CurrentSettings.SayAasAY());
}

QString Common::FindFile(const QString &name, int16_t ask)
{
    // Works on a copy, so the caller's name is neither stripped nor upper-cased.
    QString copy = name;
    return FindFile(copy, ask);
}

QString Common::FindFile(QString &name, int16_t ask)
{
    // Names come from data files: one that would climb out of the folder it
    // is joined to is never looked for, and never asked for. Leading
    // backslashes go, as every join removes them.
    while (name.startsWith(u'\\'))
        name.remove(0, 1);
    if (!staysInside(name))
        return {};
    // Kept to tell whether the user changed the data folder while being asked for the file.
    const QString startDataDir = DataDir;
    for (;;) {
        // The program folder is tried first, so a file present in both folders comes from the
        // program folder.
        const QString inProgram = JoinPath(ProgramDir, name);
        if (fileExists(inProgram))
            return inProgram;
        const QString inData = JoinPath(DataDir, name);
        if (fileExists(inData)) {
            // The user typed a new folder (the window upper-cases what is typed,
            // so the same folder may come back in other letters).
            if (MessageChannel == u"AGAIN" && !sameFolder(DataDir, startDataDir)) {
                m_seams.showNoData(*this);
                if (ended())
                    return {};
                // Only a "YES" left in MessageChannel saves the new folder in the global settings;
                // otherwise DataDir is still used but not saved.
                if (MessageChannel == u"YES") {
                    GlobalSettings.DataDirSetting = DataDir;
                    SaveGlobalSettings(1);
                }
            }
            m_seams.resetPointer();
            return inData;
        }
        // From the first miss on the name is upper-cased, in the caller's string as well.
        name = name.toUpper();
        if (m_traits.rhymesRetry) {
            // "SET1RHYMES.DAT" is also tried as "SET1WDS.DAT" in the data folder; only the first
            // "RHYMES" is replaced, and the user is never asked for this alternative.
            const qsizetype p = name.indexOf(QStringLiteral("RHYMES"));
            if (p >= 0) {
                const QString words = JoinPath(DataDir, name.left(p) + QStringLiteral("WDS") + name.mid(p + 6));
                if (fileExists(words))
                    return words;
            }
        }
        // With ask 0 a miss returns an empty path without asking.
        if (ask == 0) {
            m_seams.resetPointer();
            return {};
        }
        // The missing name is put in MessageChannel before the no-data window is shown.
        MessageChannel = name;
        m_seams.showNoData(*this);
        if (ended())
            return {};
        BusyPointer busy(m_seams);
        // Rounding the clock to a whole second makes the pause between tries 0.5 to 1.5 s: at
        // 100.4 it lasts until 101, at 100.6 until 102, unless the clock reads below findFileGuard
        // first.
        const float t = float(std::nearbyint(m_seams.clock()));
        waitUntil(t + 1.0f, m_traits.findFileGuard);
    }
}

bool Common::ReadStoryFile(StoryPages &out)
{
    // Story files live in the DATA subfolder of the data folder, named by the stem plus ".DAT".
    const QString path = JoinPath(DataDir, QStringLiteral("DATA\\") + StoryStem + QStringLiteral(".DAT"));
    // A stem that would leave the DATA folder names no story file.
    const bool plain = isPlainFileName(StoryStem + QStringLiteral(".DAT"));
    const std::optional<QByteArray> bytes = plain ? readFileBytes(path, MaxStoryFileBytes) : std::nullopt;
    if (!bytes) {
        // Far too large to be a story is a corrupt file, not a missing one.
        const bool tooLarge = plain && fileExists(path) && QFileInfo(resolveExisting(path)).size() > MaxStoryFileBytes;
        FatalError(path, tooLarge ? QStringLiteral("badfile") : QStringLiteral("file"));
        return false;
    }
    // Parse errors are reported with the kind that storyErrorKind picks for the error.
    StoryData data = parseStoryData(*bytes);
    if (data.error != StoryError::None) {
        FatalError(path, storyErrorKind(data.error));
        return false;
    }
    out.pages = std::move(data.pages);
    // PageCount is set to 10 whatever number of pages was parsed; page() returns an empty page for
    // numbers beyond them.
    out.PageCount = 10;
    return true;
}

void Common::FatalError(const QString &text, const QString &kind)
{
    // The pointer is reset before the warning, and the program is ended after it.
    m_seams.resetPointer();
    const MessageText message = fatalMessage(kind, text, m_traits.title, DataDir);
    m_seams.message(MessageIcon::Warning, message.title, message.text, MessageButtons::Ok);
    endProgram();
}

void Common::endProgram()
{
    // Later calls do nothing, so several fatal errors in one run end the program through Seams
    // only once.
    if (m_ended)
        return;
    m_ended = true;
    m_seams.endProgram();
}

void Common::waitUntil(float deadline, float guard)
{
    for (;;) {
        const float t = m_seams.clock();
        // Returns once the clock passes deadline, or at once when it reads below guard, which is
        // how a wait ends after the clock wraps to 0 at midnight.
        if (t > deadline || t < guard)
            return;
        m_seams.idle();
    }
}

} // namespace vz
