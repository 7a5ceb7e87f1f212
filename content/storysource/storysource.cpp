/*
 * Parses a story source into a StorySource in two passes. The first pass cuts the text into blocks
 * of key lines at blank lines. The second turns each block into either the story's stem and title
 * or a StoryPicture. Mistakes never stop the parse: each becomes a Diagnostic naming its line, and
 * the list is sorted by line at the end, so errors from both passes come out in file order.
 * pageCount, page and picture then search the finished blocks in file order, and the first match
 * wins.
 */
#include "storysource.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vz {
namespace {

// One accepted key line from the first pass: its 1-based line number, the key as written before
// the colon, and the value after it.
struct KeyLine {
    int line = 0;
    QString key;
    QString value; // trimmed, but for text
};

// Keys match exactly, so "Title" or "PAGE" is reported as an unknown key.
bool isKey(const QString &key)
{
    static const QSet<QString> keys{u"stem"_s, u"title"_s, u"page"_s, u"picture"_s, u"text"_s, u"scene"_s, u"draw"_s};
    return keys.contains(key);
}

} // namespace

// The highest page number in any block, not a count of page blocks: pages 1, 2 and 5 give 5. Extra
// pictures have page 0, so a story with no pages gives 0.
int StorySource::pageCount() const
{
    int n = 0;
    for (const StoryPicture &b : blocks)
        n = std::max(n, b.page);
    return n;
}

// A block whose page repeats an earlier one is kept in blocks, but this returns only the first
// block with that number.
const StoryPicture *StorySource::page(int page) const
{
    for (const StoryPicture &b : blocks)
        if (b.page == page)
            return &b;
    return nullptr;
}

// A rejected picture name leaves the name empty, so an empty name finds the first block that has
// no accepted name.
const StoryPicture *StorySource::picture(const QString &name) const
{
    for (const StoryPicture &b : blocks)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

StorySource parseStorySource(const QString &text, const QString &fileName)
{
    StorySource story;
    story.fileName = fileName;
    // Each mistake names the file given rather than the stem, so diagnostics point back to the
    // source even when no stem was read.
    const auto error = [&](int line, const QString &message) { story.errors.append({fileName, line, message}); };

    // First the blocks, as runs of key lines between blank lines.
    std::vector<std::vector<KeyLine>> blocks(1);
    // Splitting on '\n' and then chopping a trailing '\r' reads both Unix and Windows line ends.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int n = int(i + 1);
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // A new block starts only when the current one has lines, so several blank lines in a row
        // make one empty block at most, and the second pass skips it.
        if (trimmed.isEmpty()) {
            if (!blocks.back().empty())
                blocks.emplace_back();
            continue;
        }
        // A comment line only continues the loop, so it neither ends the current block nor joins
        // it.
        if (trimmed.startsWith(u'#'))
            continue;
        // The first colon splits key from value, so the value may hold colons: "text: a: b" gives
        // "a: b".
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) {
            error(n, u"a line is \"key: value\""_s);
            continue;
        }
        // The key is trimmed, so "  page :3" is read as page.
        const QString key = line.left(colon).trimmed();
        if (!isKey(key)) {
            error(n, u"unknown key \"%1\""_s.arg(key));
            continue;
        }
        QString value = line.mid(colon + 1);
        // For text only the one space after the colon goes: "text:  two" keeps " two", and
        // trailing spaces stay as well.
        if (key != u"text")
            value = value.trimmed();
        else if (value.startsWith(u' '))
            value.remove(0, 1);
        blocks.back().push_back({n, key, value});
    }

    // A picture name is one or more ASCII letters, digits, '_' or '-'.
    static const QRegularExpression pictureName(u"^[A-Za-z0-9_-]+$"_s);
    QHash<int, int> pageLines; // page -> its line
    for (const std::vector<KeyLine> &block : blocks) {
        if (block.empty())
            continue;
        // A page or picture key makes a picture block even when its value is later rejected.
        const bool isPicture = std::any_of(block.begin(), block.end(),
                                           [](const KeyLine &k) { return k.key == u"page" || k.key == u"picture"; });
        if (!isPicture) {
            for (const KeyLine &k : block) {
                // Outside picture blocks only stem and title have a place. A second stem or title
                // anywhere in the file is refused, and the first value is kept.
                QString *field = k.key == u"stem" ? &story.stem : k.key == u"title" ? &story.title : nullptr;
                if (!field)
                    error(k.line, u"\"%1\" outside a page or picture block"_s.arg(k.key));
                else if (!field->isEmpty())
                    error(k.line, u"story has two %1 lines"_s.arg(k.key));
                else
                    *field = k.value;
            }
            continue;
        }

        StoryPicture b;
        // The first key line that got past the first pass; lines with no colon or an unknown key
        // are not in the block.
        b.line = block.front().line;
        int pageLine = 0;
        QSet<QString> seen;
        for (const KeyLine &k : block) {
            // A repeated key is reported and ignored even when its first occurrence was rejected:
            // a bad page number followed by a good one leaves the page at 0.
            if (seen.contains(k.key)) {
                error(k.line, u"block has two %1 lines"_s.arg(k.key));
                continue;
            }
            seen.insert(k.key);
            if (k.key == u"stem" || k.key == u"title") {
                error(k.line, u"\"%1\" inside a page or picture block"_s.arg(k.key));
            } else if (k.key == u"page") {
                bool ok = false;
                const int page = k.value.toInt(&ok);
                // toInt fails on words, inner spaces or overflow, and 0 and negatives are refused.
                // Either way b.page stays 0, and the block is handled like an extra picture.
                if (ok && page >= 1) {
                    b.page = page;
                    pageLine = k.line;
                } else {
                    error(k.line, u"bad page number \"%1\""_s.arg(k.value));
                }
            } else if (k.key == u"picture") {
                // Set before the name is checked, so a rejected name does not also bring "has no
                // picture".
                b.pictureLine = k.line;
                if (pictureName.match(k.value).hasMatch())
                    b.name = k.value;
                else
                    error(k.line, u"bad picture name \"%1\""_s.arg(k.value));
            } else if (k.key == u"text") {
                b.text = k.value;
                b.textLine = k.line;
            } else if (k.key == u"scene") {
                b.scene = k.value;
            } else if (k.key == u"draw") {
                b.draw = k.value;
                // hasDraw tests this line number, so an empty draw value still counts as a draw
                // line.
                b.drawLine = k.line;
            }
        }
        if (b.page > 0) {
            // Only the first block with a page number claims it. A later one is reported against
            // the first one's line and is still kept.
            if (const auto first = pageLines.constFind(b.page); first != pageLines.cend())
                error(pageLine, u"page %1 is also on line %2"_s.arg(b.page).arg(*first));
            else
                pageLines.insert(b.page, pageLine);
        }
        // At most one of these is reported per block. A block with a rejected name and no draw
        // gets neither, because its name is empty and its pictureLine is set.
        if (!b.name.isEmpty() && !b.hasDraw())
            error(b.pictureLine, u"picture %1: no draw line"_s.arg(b.name));
        else if (b.page > 0 && b.pictureLine == 0)
            error(pageLine, u"page %1 has no picture"_s.arg(b.page));
        story.blocks.push_back(b);
    }
    // The stable sort keeps errors on the same line in the order they were found, and merges the
    // second pass's errors in among the first pass's.
    std::stable_sort(story.errors.begin(), story.errors.end(),
                     [](const Diagnostic &a, const Diagnostic &b) { return a.line < b.line; });
    return story;
}

StorySource readStorySource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        StorySource story;
        story.fileName = path;
        story.errors.append({path, 0, u"cannot be read"_s});
        return story;
    }
    return parseStorySource(QString::fromUtf8(f.readAll()), path);
}

} // namespace vz
