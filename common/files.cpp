#include "files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

namespace vz {
namespace {

QStringList components(const QString &pathText, QString *root)
{
    QString text = pathText;
    text.replace(u'\\', u'/');
    root->clear();
#ifdef Q_OS_WIN
    if (text.size() >= 2 && text[1] == u':') {
        *root = text.left(2) + u'/';
        text = text.mid(2);
    }
#endif
    if (text.startsWith(u'/')) {
        if (root->isEmpty())
            *root = QStringLiteral("/");
    } else if (root->isEmpty()) {
        *root = QDir::currentPath();
    }
    return text.split(u'/', Qt::SkipEmptyParts);
}

QString childOf(const QString &dir, const QString &name)
{
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

// The names in a folder. A name that is not found exactly is looked for in
// its folder's listing, and the games look for names that are not there at
// every page (the program folder is tried before the data folder): on a
// file server a listing is a round trip, so listings are kept while their
// folder is unchanged, and for a few seconds at most. A folder's time is
// kept to a second or two by some file servers, so a name added in that
// time need not move it: a listing taken so soon after its folder changed
// is not kept.
QStringList folderEntries(const QString &dir)
{
    struct Listing {
        QDateTime changed;
        QDateTime taken;
        QStringList entries;
    };
    static QMutex mutex;
    static QHash<QString, Listing> listings;
    const QDateTime changed = QFileInfo(dir).lastModified();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QMutexLocker locker(&mutex);
    const auto it = listings.constFind(dir);
    if (it != listings.constEnd() && it->changed == changed && it->taken.msecsTo(now) < 3000 && changed.isValid())
        return it->entries;
    if (listings.size() > 64)
        listings.clear();
    Listing fresh{changed, now,
                  QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)};
    if (changed.msecsTo(now) > 2500)
        listings.insert(dir, fresh);
    else
        listings.remove(dir);
    return fresh.entries;
}

// The entry of dir called name, exactly or else without regard to case.
QString matchEntry(const QString &dir, const QString &name)
{
    const QString exact = childOf(dir, name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = folderEntries(dir);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return childOf(dir, entry);
    return {};
}

QString resolveDirAndName(const QString &pathText, QString *name)
{
    QString root;
    QStringList parts = components(pathText, &root);
    if (parts.isEmpty())
        return {};
    *name = parts.takeLast();
    // Mostly the folder is there as written: one look instead of one a step.
    if (!parts.contains(QStringLiteral(".")) && !parts.contains(QStringLiteral(".."))) {
        const QString whole = childOf(root, parts.join(u'/'));
        if (QFileInfo(whole).isDir())
            return parts.isEmpty() ? root : whole;
    }
    QString dir = root;
    for (const QString &part : parts) {
        if (part == u".")
            continue;
        if (part == u"..") {
            dir = QFileInfo(dir).path();
            continue;
        }
        dir = matchEntry(dir, part);
        if (dir.isEmpty() || !QFileInfo(dir).isDir())
            return {};
    }
    return dir;
}

} // namespace

QString resolveExisting(const QString &pathText)
{
    QString name;
    const QString dir = resolveDirAndName(pathText, &name);
    if (dir.isEmpty())
        return pathText.trimmed() == u"/" ? QStringLiteral("/") : QString();
    if (name == u"." || name == u"..")
        return QFileInfo(childOf(dir, name)).canonicalFilePath();
    return matchEntry(dir, name);
}

bool fileExists(const QString &pathText)
{
    const QString real = resolveExisting(pathText);
    return !real.isEmpty() && QFileInfo(real).isFile();
}

bool dirExists(const QString &pathText)
{
    const QString real = resolveExisting(pathText);
    return !real.isEmpty() && QFileInfo(real).isDir();
}

QString resolveForWrite(const QString &pathText)
{
    QString name;
    const QString dir = resolveDirAndName(pathText, &name);
    if (dir.isEmpty() || name == u"." || name == u"..")
        return {};
    const QString existing = matchEntry(dir, name);
    return existing.isEmpty() ? childOf(dir, name) : existing;
}

bool sameFolder(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QString ra = resolveExisting(a), rb = resolveExisting(b);
    return !ra.isEmpty() && QFileInfo(ra).canonicalFilePath() == QFileInfo(rb).canonicalFilePath();
}

QString nativePath(const QString &pathText)
{
    QString text = pathText;
    text.replace(u'\\', u'/');
    return QDir::toNativeSeparators(text);
}

FileRead readFile(const QString &pathText, qint64 maxBytes)
{
    const QString real = resolveExisting(pathText);
    if (real.isEmpty())
        return {{}, ReadError::Missing};
    QFile file(real);
    if (!QFileInfo(real).isFile() || !file.open(QIODevice::ReadOnly))
        return {{}, ReadError::Unreadable};
    if (file.size() > maxBytes)
        return {{}, ReadError::TooLarge};
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {{}, ReadError::Unreadable};
    if (bytes.size() > maxBytes)
        return {{}, ReadError::TooLarge};
    return {std::move(bytes), ReadError::None};
}

bool replaceFileAtomically(const QString &pathText, const QByteArray &bytes)
{
    const QString real = resolveForWrite(pathText);
    if (real.isEmpty())
        return false;
    QSaveFile file(real);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Flush before commit: a short write found only at commit would still
    // be renamed over the old file.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeRecord(const QString &pathText, const QByteArray &record)
{
    QByteArray content = record;
    const QString real = resolveExisting(pathText);
    if (!real.isEmpty()) {
        QFile old(real);
        if (old.open(QIODevice::ReadOnly) && old.size() > record.size() && old.size() < (1 << 20)) {
            const QByteArray rest = old.readAll();
            content.append(rest.mid(record.size()));
        }
    }
    return replaceFileAtomically(pathText, content);
}

} // namespace vz
