/*
 * Reads pose rows from text into per-owner tables and answers lookups by sprite and rig. parse
 * fills m_rows, mapping owner to pose name to Pose. It also fills m_order, each owner's pose names
 * in file order, since the hash keeps none. Parsing stops at the first bad line. find prefers the
 * sprite's own row over its rig's, and posesOf and looksOf merge the rig's names with the
 * sprite's.
 */
#include "posetable.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace vz::art {

bool PoseTable::parse(const QString &text, const QString &fileName, Diagnostic *error)
{
    // A failed parse leaves the rows read before the bad line in place.
    m_rows.clear();
    m_order.clear();
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto bad = [&](const QString &why) {
            *error = {fileName, int(n + 1), why};
            return false;
        };
        // Example: "person wave arm-l -120 ; tilt 5" gives owner "person", pose "wave" and the
        // operations "arm-l -120" and "tilt 5".
        static const QRegularExpression rowRe(u"^(\\S+)\\s+(\\S+)\\s*(.*)$"_s);
        const auto m = rowRe.match(line);
        if (!m.hasMatch())
            return bad(u"expected \"owner pose operations\""_s);
        const QString owner = m.captured(1);
        const QString name = m.captured(2);
        Pose pose;
        pose.line = n + 1;
        for (const QString &opText : m.captured(3).split(u';', Qt::SkipEmptyParts)) {
            const QStringList op = opText.trimmed().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
            if (op.isEmpty())
                continue;
            if (op.size() < 2)
                return bad(u"operation \"%1\" needs a value"_s.arg(opText.trimmed()));
            const QString &verb = op.first();
            if (verb == u"from"_s) {
                // Start from another owner's row of the same pose, then change it.
                const Pose *base = op.size() == 2 ? find(op.at(1), QString(), name) : nullptr;
                if (!base)
                    return bad(u"\"%1\": no earlier row %2 %3"_s.arg(opText.trimmed(), op.value(1), name));
                const int line = pose.line;
                // The copy replaces anything set earlier in the same row, so operations written
                // before "from" are lost; only the line number stays this row's.
                pose = *base;
                pose.line = line;
                continue;
            }
            if (verb == u"show"_s || verb == u"hide"_s) {
                (verb == u"show"_s ? pose.show : pose.hide) += op.mid(1);
                continue;
            }
            if (op.size() != 2)
                return bad(u"operation \"%1\" takes one number"_s.arg(opText.trimmed()));
            bool ok = false;
            const double v = op.at(1).toDouble(&ok);
            if (!ok)
                return bad(u"bad number \"%1\""_s.arg(op.at(1)));
            // Any other verb is a part name; a later angle for the same part replaces the earlier
            // one.
            if (verb == u"tilt"_s)
                pose.tilt = v;
            else if (verb == u"lift"_s)
                pose.lift = v;
            else
                pose.angles.insert(verb, v);
        }
        // A bare "+" is not a look name.
        if (name.startsWith(u'+') && (!pose.angles.isEmpty() || pose.tilt != 0 || pose.lift != 0 || name.size() < 2))
            return bad(u"look %1 of %2 may only show and hide parts"_s.arg(name, owner));
        // Duplicates are per owner: "person stand" and "mr-tod stand" may both exist.
        if (m_rows[owner].contains(name))
            return bad(u"pose %1 of %2 given twice"_s.arg(name, owner));
        m_rows[owner].insert(name, pose);
        m_order[owner].append(name);
    }
    return true;
}

// Returns a pointer into m_rows, valid until the next parse.
const Pose *PoseTable::find(const QString &sprite, const QString &rig, const QString &pose) const
{
    for (const QString &owner : {sprite, rig}) {
        const auto it = m_rows.constFind(owner);
        if (it != m_rows.cend()) {
            const auto p = it->constFind(pose);
            if (p != it->cend())
                return &*p;
        }
    }
    return nullptr;
}

namespace {

// The rig's names come first, then the sprite's own new ones, without repeats. Example: rig rows
// stand, run, +muddy and sprite rows wave, stand give poses stand, run, wave and looks muddy.
QStringList rowNames(const QStringList &rig, const QStringList &sprite, bool looks)
{
    QStringList out;
    for (const QStringList &rows : {rig, sprite})
        for (const QString &p : rows)
            if (p.startsWith(u'+') == looks && !out.contains(looks ? p.mid(1) : p))
                out.append(looks ? p.mid(1) : p);
    return out;
}

} // namespace

QStringList PoseTable::posesOf(const QString &sprite, const QString &rig) const
{
    return rowNames(m_order.value(rig), m_order.value(sprite), false);
}

QStringList PoseTable::looksOf(const QString &sprite, const QString &rig) const
{
    return rowNames(m_order.value(rig), m_order.value(sprite), true);
}

} // namespace vz::art
