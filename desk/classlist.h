#pragma once

#include "installation.h"
#include "logbook.h"
#include "progressreport.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vz {

// The class as its program folder holds it, and the changes a teacher makes
// to it, by the rules vzadmin enforces: names the users list and a settings
// file can hold, and in user mode 3 a settings file for each child, made
// as a copy of TEACHER.VZ. A child's settings file and sessions are never
// thrown away.

// Why a name cannot be a child of the class, or empty when it can.
QString childNameProblem(const QString &name, const QStringList &others);
// The settings file a child has in user mode 3.
QString childSettingsFile(const QString &name);
// Why a teacher password cannot be kept (capitals and digits, 8 at most).
QString passwordProblem(const QString &plain);
// The user modes in plain words.
QString userModeText(int mode);

// Why a file of the folder could not be read, in plain words, or empty.
template <class T>
QString readProblem(const Read<T> &read, const QString &kind);

// The files of the folder the desk shows, as read at one moment.
struct ClassFiles {
    Read<GlobalSettings> global;
    Read<QStringList> users; // the names, without the count
    Read<QByteArray> log;
    std::vector<Read<QByteArray>> archives;
    std::vector<Read<QByteArray>> progress; // the progress files, oldest first

    QString teacherPassword() const; // plain; empty when none (or unknown)
    // The log and its archives, the archives first.
    ClassLog classLog() const;
    // The progress files that could be read.
    ProgressBook progressBook() const;
};
ClassFiles readClassFiles(const Installation &installation);

// What a change came to: written, or why not.
struct ClassChange {
    UpdateResult result = UpdateResult::Failed;
    QString problem;       // a refusal the teacher can act on
    QStringList madeFiles; // settings files made for children
    bool ok() const { return result == UpdateResult::Written && problem.isEmpty(); }
};

ClassChange addChild(Installation &installation, const QString &name);
ClassChange renameChild(Installation &installation, const QString &from, const QString &to);
ClassChange removeChild(Installation &installation, const QString &name);
ClassChange setUserMode(Installation &installation, int mode);
ClassChange setTeacherPassword(Installation &installation, const QString &plain); // empty: none
ClassChange setTracking(Installation &installation, bool on);
ClassChange setDataFolder(Installation &installation, const QString &folder);

} // namespace vz
