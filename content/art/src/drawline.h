#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vz::art {

// One sprite of a draw line: name[:pose][+look...] x y [scale] [flip].
struct DrawItem {
    QString name;
    QString pose;      // empty: the sprite's rest pose
    QStringList looks; // muddy, wet, grin ...: shown over whatever the pose does
    double x = 0;
    double y = 0;
    double scale = 1.0;
    bool flip = false;
    QString text; // the item as written, for messages
};

struct DrawLine {
    QString backdrop;
    QList<DrawItem> items;
};

struct DrawLineResult {
    bool ok = false;
    DrawLine line;
    QString error;    // what is wrong, naming the bad token
    QString badToken; // the token (or item) that failed
};

// Parses "backdrop ; name[:pose][+look...] x y [scale] [flip] ; ..." without
// looking at which sprites exist; the sprite library checks names, poses and looks.
DrawLineResult parseDrawLine(const QString &text);

} // namespace vz::art
