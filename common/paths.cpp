#include "paths.h"

#include <QStringList>

namespace vz {

QString JoinPath(const QString &dir, QString &name)
{
    while (name.startsWith(u'\\'))
        name.remove(0, 1);
    // A slash ends a folder as well as a backslash does on this platform.
    if (dir.endsWith(u':') || dir.endsWith(u'\\') || dir.endsWith(u'/'))
        return dir + name;
    return dir + u'\\' + name;
}

QString JoinPath(const QString &dir, const QString &name)
{
    QString copy = name;
    return JoinPath(dir, copy);
}

QString NameToStem(const QString &name, int16_t sayAasAY)
{
    if (name.isEmpty())
        return {};
    QString stem;
    // A wide sum: a very long name must not overflow; the last two digits of
    // the sum are all that is kept.
    long long sum = 0;
    for (QChar c : name) {
        const QChar u = c.toUpper();
        if (u >= u'A' && u <= u'Z') {
            stem.append(u);
            sum += u.unicode();
        }
    }
    if (stem.isEmpty()) {
        QString trimmed = name;
        while (trimmed.startsWith(u' '))
            trimmed.remove(0, 1);
        while (trimmed.endsWith(u' '))
            trimmed.chop(1);
        return trimmed.left(8);
    }
    if (stem == u"A")
        return sayAasAY == -1 ? QStringLiteral("AY") : QStringLiteral("UH");
    if (stem.size() > 8)
        stem = stem.left(6) + QString::number(sum).right(2);
    return stem;
}

bool staysInside(const QString &relativeName)
{
    if (relativeName.isEmpty())
        return false;
    QString text = relativeName;
    text.replace(u'\\', u'/');
    if (text.startsWith(u'/'))
        return false;
    for (QChar c : text)
        if (c.unicode() < 32 || c == u':')
            return false;
    const QStringList parts = text.split(u'/');
    for (const QString &part : parts)
        if (part.trimmed() == u"..")
            return false;
    return true;
}

bool isPlainFileName(const QString &name)
{
    if (name.contains(u'/') || name.contains(u'\\'))
        return false;
    const QString t = name.trimmed();
    return !t.isEmpty() && t != u"." && t != u".." && staysInside(name);
}

} // namespace vz
