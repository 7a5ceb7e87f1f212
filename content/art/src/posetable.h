#pragma once

#include "diagnostic.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vz::art {

// How one pose moves the parts of a rigged sprite, relative to its drawing.
struct Pose {
    QHash<QString, double> angles; // part -> degrees clockwise about its pivot
    QStringList show;              // parts drawn hidden that this pose shows
    QStringList hide;
    double tilt = 0; // whole figure, degrees clockwise about its bottom centre
    double lift = 0; // px above the ground at scale 1
    int line = 0;
};

// Rows of poses.txt: "owner pose op ; op ; ...", where owner is a rig shared
// by several sprites (person) or one sprite that needs its own take (mr-tod);
// "from OWNER" starts a row from an earlier row of the same pose.
// A row named "+look" is a look (muddy, grin): it only shows and hides parts
// and is laid over any pose, so it cannot turn, tilt or lift.
class PoseTable {
public:
    // On a mistake, error names fileName and the line.
    bool parse(const QString &text, const QString &fileName, Diagnostic *error);

    // The sprite's own row wins over its rig's row. Looks are found as "+name".
    const Pose *find(const QString &sprite, const QString &rig, const QString &pose) const;
    QStringList posesOf(const QString &sprite, const QString &rig) const;
    // Look names without their "+".
    QStringList looksOf(const QString &sprite, const QString &rig) const;

private:
    QHash<QString, QHash<QString, Pose>> m_rows;
    QHash<QString, QStringList> m_order;
};

} // namespace vz::art
