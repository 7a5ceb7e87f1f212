/*
 * Implements the Common module on top of an Installation object, which reads and writes the
 * settings files, the users list and the tracking log, a session object that holds the story and
 * its author lines, and m_data, which reads story files. Common adds the program's side: busy
 * pointers around file access, the warnings, FatalError on failed loads, and the dialogue with the
 * user while FindFile looks for a data file. SeamsWaiter runs the protocol's waits on the program
 * clock.
 */
#include "commonmodule.h"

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

// Milliseconds since the first call, which only records the baseline and returns 0; a backward
// step is taken as a pass through midnight and 86400 s are added, so 86399.5 then 0.25 adds 750
// ms.
qint64 SeamsWaiter::elapsedMs()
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

void SeamsWaiter::pause(int ms)
{
    // The do-while idles at least once, even for ms 0.
    const qint64 until = elapsedMs() + ms;
    do
        m_seams.idle();
    while (elapsedMs() < until);
}

Common::Common(const ProgramTraits &traits, Seams &seams)
    : m_traits(traits), m_seams(seams), m_waiter(seams), m_installation(QString(), m_waiter)
{
}

void Common::setStory(const QString &stem)
{
    // LookupStory also stores the author lines in the session, before the stem and title are set.
    const QString title = LookupStory(stem);
    m_session.setStory(stem, title);
}

bool Common::LoadGlobalSettings()
{
    Read<vz::GlobalSettings> record;
    {
        BusyPointer busy(m_seams);
        record = m_installation.readGlobalSettings();
    }
    // record.path names the file for the fatal message, and GlobalSettings keeps its old value.
    if (!record) {
        FatalError(record.path, Fatal::SettingLoad);
        return false;
    }
    GlobalSettings = *record;
    return true;
}

bool Common::SaveGlobalSettings(int16_t showMessage)
{
    bool ok;
    {
        BusyPointer busy(m_seams);
        ok = m_installation.writeGlobalSettings(GlobalSettings);
    }
    // Only a failed write with showMessage non-zero reloads the file, which undoes the unsaved
    // changes the message calls cancelled.
    if (!ok && showMessage != 0) {
        m_seams.message(
            MessageIcon::Warning, QStringLiteral("Can't write"),
            QStringLiteral("It was not possible to save the details concerning tracking or usernames or the password.")
                + CrLf + CrLf + QStringLiteral("Any changes you have made have been be cancelled."),
            MessageButtons::Ok);
        LoadGlobalSettings();
    }
    return ok;
}

std::optional<UserSettings> Common::LoadUserSettings(const QString &fileName)
{
    Read<UserSettings> record;
    {
        BusyPointer busy(m_seams);
        record = m_installation.readUserSettings(fileName);
    }
    // A failed read ends the program and gives the caller no settings to store.
    if (!record) {
        FatalError(record.path, Fatal::SettingLoad);
        return std::nullopt;
    }
    return record.value;
}

bool Common::SaveUserSettings(const QString &fileName, const UserSettings &settings, int16_t showMessage)
{
    const bool ok = m_installation.writeUserSettings(fileName, settings);
    // Only showMessage 1 shows the warning, whereas SaveGlobalSettings shows it for any non-zero
    // value.
    if (!ok && showMessage == 1)
        m_seams.message(MessageIcon::Warning, m_traits.title,
                        QStringLiteral("It was not possible to save the settings file") + CrLf
                            + nativePath(programFile(fileName)),
                        MessageButtons::Ok);
    return ok;
}

bool Common::SaveProgramSlot(const QString &fileName, int16_t showMessage)
{
    // Writes this program's slot, named by its traits, with the current slot value and settings.
    const bool ok = m_installation.writeProgramSlot(fileName, m_traits.slot, slot(), CurrentSettings());
    if (!ok && showMessage == 1)
        m_seams.message(MessageIcon::Warning, m_traits.title,
                        QStringLiteral("It was not possible to save the settings file") + CrLf
                            + nativePath(programFile(fileName)),
                        MessageButtons::Ok);
    return ok;
}

bool Common::LoadUserList()
{
    Read<QStringList> list;
    {
        BusyPointer busy(m_seams);
        // During the read the list is a single empty entry, and it stays so if the read fails.
        UserList = QStringList{QString()};
        list = m_installation.readUserList();
    }
    if (!list) {
        FatalError(list.path, Fatal::File);
        return false;
    }
    UserList = *list;
    return true;
}

int16_t Common::AppendSessionToLog(const QString &entry, const QString &name)
{
    // A write whose result the share lost may have been carried out: then
    // the entry is there already and must not go in twice.
    const QString mark = entry + u'\n' + name;
    // The last argument asks the installation to look for the entry first, only when the previous
    // call for this same entry and name ended uncertain.
    const Installation::Appended appended = m_installation.appendToLog(toAnsi(entry), toAnsi(name),
                                                                       m_uncertainLogEntry == mark);
    // Busy keeps the remembered entry, as nothing is known to have changed; every result other
    // than Uncertain or Busy forgets it.
    if (appended.written == UpdateResult::Uncertain)
        m_uncertainLogEntry = mark;
    else if (appended.written != UpdateResult::Busy)
        m_uncertainLogEntry.clear();
    if (appended.alreadyThere)
        return -1;
    if (appended.outcome == LogAppend::TooLong && !m_logFullTold) {
        // The teacher must learn why the session cannot be kept; once a run
        // is enough, the retries would only repeat it.
        m_logFullTold = true;
        m_seams.message(MessageIcon::Information, QStringLiteral("Log too long"),
                        QStringLiteral("Message for teacher.") + CrLf + CrLf
                            + QStringLiteral("The tracking log file is full.") + CrLf + CrLf
                            + QStringLiteral("Please delete some of it."),
                        MessageButtons::Ok);
    }
    // 0 reports the session as not logged, -1 as logged or already there.
    if (appended.written != UpdateResult::Written)
        return 0;
    if (appended.outcome == LogAppend::NearlyFull)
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
    m_session.setAuthorLine(found.authorLine);
    return found.title;
}

QString Common::NameToStem(const QString &name) const
{
    return vz::NameToStem(name, CurrentSettings().SayAasAY());
}

NoDataAnswer Common::askNoData(const NoDataRequest &request)
{
    // MessageChannel holds the request text while the window is shown, and the answer text
    // afterwards.
    MessageChannel = messageChannelText(request);
    const NoDataAnswer answer = m_seams.showNoData(*this, request);
    MessageChannel = messageChannelText(answer);
    return answer;
}

QString Common::FindFile(const QString &name, int16_t ask)
{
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
    const QString startDataDir = DataDir();
    // Set from each answer, so a file that turns up in a changed data folder after "Try again"
    // leads to asking whether to keep that folder.
    bool askedAgain = false; // the user answered "Try again" last
    for (;;) {
        const QString inProgram = JoinPath(ProgramDir(), name);
        if (fileExists(inProgram))
            return inProgram;
        const QString inData = JoinPath(DataDir(), name);
        if (fileExists(inData)) {
            // The user typed a new folder (the window upper-cases what is typed,
            // so the same folder may come back in other letters).
            if (askedAgain && !sameFolder(DataDir(), startDataDir)) {
                const NoDataAnswer keep = askNoData({NoDataRequest::Kind::ConfirmFolder, {}});
                if (ended())
                    return {};
                // Only a Keep answer saves the folder; otherwise DataDir is still used but not
                // saved.
                if (keep == NoDataAnswer::Keep) {
                    GlobalSettings.DataDirSetting = DataDir();
                    SaveGlobalSettings(1);
                }
            }
            m_seams.resetPointer();
            return inData;
        }
        name = name.toUpper();
        if (m_traits.rhymesRetry) {
            // "SET1RHYMES.DAT" is also tried as "SET1WDS.DAT" in the data folder; only the first
            // "RHYMES" is replaced, and the user is never asked for this alternative.
            const qsizetype p = name.indexOf(QStringLiteral("RHYMES"));
            if (p >= 0) {
                const QString words = JoinPath(DataDir(), name.left(p) + QStringLiteral("WDS") + name.mid(p + 6));
                if (fileExists(words))
                    return words;
            }
        }
        if (ask == 0) {
            m_seams.resetPointer();
            return {};
        }
        // Each miss asks the user again, then pauses before the next try.
        askedAgain = askNoData({NoDataRequest::Kind::MissingFile, name}) == NoDataAnswer::TryAgain;
        if (ended())
            return {};
        BusyPointer busy(m_seams);
        // Rounding the clock to a whole second makes the pause 0.5 to 1.5 s: at 100.4 it lasts
        // until 101, at 100.6 until 102, unless the clock reads below findFileGuard first.
        const float t = float(std::nearbyint(m_seams.clock()));
        waitUntil(t + 1.0f, m_traits.findFileGuard);
    }
}

bool Common::ReadStoryFile(StoryPages &out)
{
    DataFolder::StoryRead read = m_data.readStory(StoryStem());
    if (read.failure) {
        FatalError(read.path, *read.failure);
        return false;
    }
    // out is replaced as a whole by the pages read.
    out = std::move(read.pages);
    return true;
}

void Common::FatalError(const QString &text, Fatal kind)
{
    // Both overloads build the message from the kind, the text, the title and the current data
    // folder, then share showFatal.
    showFatal(fatalMessage(kind, text, m_traits.title, DataDir()));
}

void Common::FatalError(const QString &text, const QString &kindName)
{
    showFatal(fatalMessage(kindName, text, m_traits.title, DataDir()));
}

void Common::showFatal(const MessageText &message)
{
    m_seams.resetPointer();
    m_seams.message(MessageIcon::Warning, message.title, message.text, MessageButtons::Ok);
    endProgram();
}

void Common::endProgram()
{
    // m_ended makes later calls do nothing, so the program is ended through Seams only once.
    if (m_ended)
        return;
    m_ended = true;
    m_seams.endProgram();
}

void Common::waitUntil(float deadline, float guard)
{
    for (;;) {
        // Returns once the clock passes deadline, or at once when it reads below guard, which is
        // how a wait ends after the clock wraps to 0 at midnight.
        const float t = m_seams.clock();
        if (t > deadline || t < guard)
            return;
        m_seams.idle();
    }
}

} // namespace vz
