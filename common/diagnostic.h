#pragma once

#include <QList>
#include <QString>

namespace vz {

// A mistake found in a file that the content or picture tools read: where
// it is and what is wrong. Line 0 stands for the file as a whole; a
// diagnostic without a file belongs to none (a folder that cannot be made).
struct Diagnostic {
    QString file;
    int line = 0;
    QString message;

    // "file:line: message", as compilers print them, so that an editor can
    // jump to the line.
    QString toString() const
    {
        if (file.isEmpty())
            return message;
        const QString at = line > 0 ? file + u':' + QString::number(line) : file;
        return at + QStringLiteral(": ") + message;
    }

    friend bool operator==(const Diagnostic &, const Diagnostic &) = default;
};

// One diagnostic a line.
inline QString toString(const QList<Diagnostic> &diagnostics)
{
    QString out;
    for (const Diagnostic &d : diagnostics) {
        if (!out.isEmpty())
            out += u'\n';
        out += d.toString();
    }
    return out;
}

} // namespace vz
