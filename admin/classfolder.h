#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace vz {

// The rights of a class folder shared by the accounts of one computer:
// every account plays and adds its sessions to the log; only the teachers'
// group changes the settings.
//
// The folder is group-writable for the teachers and has the sticky bit, so
// nobody but its owner (root) may replace or remove a file that is not
// theirs: the settings files (mode 664) are changed in place by teachers,
// and LOG.VZ and the progress files (mode 666, the files every account may
// write) are added to in place by every account, always under the file's
// byte-range lock. Pupils may not make files there at all, so a teacher's
// program makes each school year's progress file. New files take the
// folder's group (set-group-ID).
struct ClassRights {
    static constexpr mode_t folderMode = 03775;
    static constexpr mode_t settingsMode = 0664;
    static constexpr mode_t logMode = 0666;
};

inline const QString kDefaultTeachersGroup = QStringLiteral("vz-teachers");

// The teachers' group a folder is meant for: the one asked for, else the
// folder's own group unless it is root's, else vz-teachers. Nothing when
// no such group exists.
std::optional<gid_t> teachersGroup(const QString &dir, const QString &asked);
QString groupName(gid_t gid);

// What differs from the design, one sentence each (empty: all is as it
// should be).
QStringList classRightsProblems(const QString &dir, gid_t group);
// Sets the design's owner, group and modes (root only); returns what failed.
QStringList applyClassRights(const QString &dir, gid_t group);

// What this account may do in the folder, for the report and the advice.
struct AccountRights {
    bool canRead = false;
    bool canLog = false;
    bool canChangeSettings = false;
};
AccountRights accountRights(const QString &dir);

// Why this account could not write fileName in dir, and how to put it
// right: the sentence that follows "Could not write ...".
QString rightsAdvice(const QString &dir, const QString &fileName);

enum class ClassWrite { Written, Busy, Failed };

// Writes a file of a class folder through the installation, as the games do
// (see Installation::writeFile), so that vzadmin works for teachers in a
// shared class folder and never crosses a game's write. overStart keeps
// whatever followed the old record, as a record write does.
ClassWrite writeClassFile(const QString &dir, const QString &fileName, const QByteArray &bytes, bool overStart);

} // namespace vz
