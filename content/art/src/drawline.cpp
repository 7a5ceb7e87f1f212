/*
 * Turns one draw line into a backdrop name and a list of placed sprites, checking only spelling
 * and shape, not whether the sprites exist. The text is split on ";". The first item must be a
 * lone backdrop name, and each later item is "name[:pose][+look...] x y [scale] [flip]". Parsing
 * stops at the first mistake, returning ok false with error and badToken naming it.
 */
#include "drawline.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace vz::art {

namespace {

// Built once and shared; accepts e.g. "mr-tod" and "tree2" but not "Tod", "2tree", "a--b" or "a-".
const QRegularExpression &nameRe()
{
    static const QRegularExpression re(u"^[a-z][a-z0-9]*(-[a-z0-9]+)*$"_s);
    return re;
}

// Leaves ok false and line empty.
DrawLineResult fail(const QString &token, const QString &why)
{
    DrawLineResult r;
    r.badToken = token;
    r.error = why;
    return r;
}

// Accepts "3", "-2", "3." and ".5"; rejects "+3", "1e3" and "0x10". value is untouched on failure.
bool toNumber(const QString &token, double *value)
{
    // Plain decimals only: "1e3" or "0x10" in a scene line is a typo, not a number.
    static const QRegularExpression re(u"^-?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    if (!re.match(token).hasMatch())
        return false;
    *value = token.toDouble();
    return true;
}

} // namespace

DrawLineResult parseDrawLine(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail(QString(), u"the draw line is empty"_s);

    // Items are counted from 1 with the backdrop as item 1, so in "park ; ; tod 1 2" the empty
    // item is item 2. A trailing ";" also gives an empty last item.
    const QStringList parts = trimmed.split(u';');
    DrawLine line;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString item = parts.at(i).trimmed();
        if (item.isEmpty())
            return fail(u";"_s, u"nothing between two \";\" or after the last one (item %1)"_s.arg(i + 1));
        // A trimmed, non-empty item split on runs of whitespace yields no empty tokens.
        const QStringList tokens = item.split(QRegularExpression(u"\\s+"_s));

        if (i == 0) {
            if (tokens.size() != 1)
                return fail(item, u"the first item must be a backdrop name alone, got \"%1\""_s.arg(item));
            if (!nameRe().match(tokens.first()).hasMatch())
                return fail(tokens.first(), u"bad backdrop name \"%1\""_s.arg(tokens.first()));
            line.backdrop = tokens.first();
            continue;
        }

        DrawItem d;
        d.text = item;
        const QString &head = tokens.first();
        // Example: "tod:run+muddy+grin" gives figure "tod:run" and the looks muddy and grin.
        const QStringList looks = head.split(u'+');
        const QString &figure = looks.first();
        const qsizetype colon = figure.indexOf(u':');
        d.name = colon < 0 ? figure : figure.left(colon);
        if (colon >= 0) {
            d.pose = figure.mid(colon + 1);
            // Pose and looks are checked before the name, so in "Tod:Run" the pose is the one
            // reported.
            if (d.pose.isEmpty() || !nameRe().match(d.pose).hasMatch())
                return fail(head, u"bad pose in \"%1\""_s.arg(head));
        }
        for (qsizetype k = 1; k < looks.size(); ++k) {
            if (!nameRe().match(looks.at(k)).hasMatch())
                return fail(head, u"bad look \"+%1\" in \"%2\""_s.arg(looks.at(k), head));
            d.looks.append(looks.at(k));
        }
        if (!nameRe().match(d.name).hasMatch())
            return fail(head, u"bad sprite name \"%1\" (lower-case letters, digits and dashes)"_s.arg(head));
        // Three to five tokens: name, x, y, then at most a scale and "flip".
        if (tokens.size() < 3)
            return fail(item, u"\"%1\" needs a position: name x y [scale] [flip]"_s.arg(item));
        if (tokens.size() > 5)
            return fail(tokens.at(5), u"unexpected \"%1\" in \"%2\""_s.arg(tokens.at(5), item));
        if (!toNumber(tokens.at(1), &d.x))
            return fail(tokens.at(1), u"bad x \"%1\" in \"%2\""_s.arg(tokens.at(1), item));
        if (!toNumber(tokens.at(2), &d.y))
            return fail(tokens.at(2), u"bad y \"%1\" in \"%2\""_s.arg(tokens.at(2), item));

        qsizetype next = 3;
        // A fourth token other than "flip" must be the scale; "tod 1 2 flip" keeps scale 1, while
        // "tod 10 20 1.5 flip" gives scale 1.5 and flip.
        if (next < tokens.size() && tokens.at(next) != u"flip"_s) {
            if (!toNumber(tokens.at(next), &d.scale) || d.scale <= 0.0 || d.scale > 8.0)
                return fail(tokens.at(next),
                            u"bad scale \"%1\" in \"%2\" (a number above 0, at most 8)"_s.arg(tokens.at(next), item));
            ++next;
        }
        if (next < tokens.size()) {
            if (tokens.at(next) != u"flip"_s)
                return fail(tokens.at(next), u"unexpected \"%1\" in \"%2\" (only \"flip\" may follow the scale)"_s.arg(
                                                 tokens.at(next), item));
            d.flip = true;
            ++next;
        }
        // Catches a second "flip" or anything after it, e.g. "tod 1 2 flip flip".
        if (next < tokens.size())
            return fail(tokens.at(next), u"unexpected \"%1\" in \"%2\""_s.arg(tokens.at(next), item));
        line.items.append(d);
    }

    DrawLineResult r;
    r.ok = true;
    r.line = line;
    return r;
}

} // namespace vz::art
