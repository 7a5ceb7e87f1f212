/*
 * Reads a story text into the pictures it asks for, plus a list of mistakes, each prefixed
 * "file:line:". parseStory walks the lines once. It groups runs of "key: value" lines, separated
 * by blank lines, into blocks that record page, picture and draw with the lines they came from.
 * Stem and title are stored on the story directly. After the last line, every block that names a
 * picture becomes a StoryPicture in file order, and blocks without one are dropped. readStory
 * decodes a file as UTF-8 and passes it to parseStory, or returns a single "cannot be read" error
 * when the file will not open.
 */
#include "storyfile.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace vz::art {

namespace {

// One run of key lines between blank lines; the *Line fields keep where each key stood, so errors
// and StoryPicture::line can point back to it.
struct Block {
    int firstLine = 0;
    int page = 0;
    int pageLine = 0;
    QString picture;
    int pictureLine = 0;
    QString draw;
    int drawLine = 0;
    bool hasDraw = false;
};

} // namespace

StoryResult parseStory(const QString &text, const QString &fileName)
{
    StoryResult result;
    result.story.fileName = fileName;
    const auto error = [&](int line, const QString &what) {
        result.errors.append(u"%1:%2: %3"_s.arg(fileName).arg(line).arg(what));
    };

    QList<Block> blocks;
    Block current;
    // True once a key line has been seen since the last blank line, so close() appends nothing for
    // runs of blank lines.
    bool open = false;
    const auto close = [&]() {
        if (open)
            blocks.append(current);
        current = Block();
        open = false;
    };

    // Key is a letter then letters, digits, '_' or '-', then a colon; e.g. "Draw : park" matches,
    // and the key is lowercased to "draw" below.
    static const QRegularExpression keyRe(u"^([A-Za-z][A-Za-z0-9_-]*)\\s*:\\s?(.*)$"_s);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int n = int(i + 1);
        QString line = lines.at(i);
        // Dropping a trailing CR lets files with CRLF line ends give the same values.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty()) {
            close();
            continue;
        }
        // Comment lines are skipped without closing the block, so a comment inside a block keeps
        // it whole.
        if (line.trimmed().startsWith(u'#'))
            continue;
        const auto m = keyRe.match(line.trimmed());
        if (!m.hasMatch())
            continue; // words and notes of the story; not ours to judge
        // Any matching key opens a block, including stem, title and keys not handled below.
        if (!open) {
            open = true;
            current.firstLine = n;
        }
        const QString key = m.captured(1).toLower();
        const QString value = m.captured(2).trimmed();
        if (key == u"stem"_s) {
            result.story.stem = value;
        } else if (key == u"title"_s) {
            result.story.title = value;
        } else if (key == u"page"_s) {
            bool ok = false;
            current.page = value.toInt(&ok);
            current.pageLine = n;
            // "page: 0" or "page: two" is reported and leaves page 0, which reads as a picture not
            // tied to a page.
            if (!ok || current.page < 1) {
                error(n, u"bad page number \"%1\""_s.arg(value));
                current.page = 0;
            }
        } else if (key == u"picture"_s) {
            static const QRegularExpression nameRe(u"^[A-Za-z0-9_-]+$"_s);
            // The first picture name is kept and a second one is reported, but pictureLine still
            // moves to the later line.
            if (!current.picture.isEmpty())
                error(n, u"block already has picture %1"_s.arg(current.picture));
            else if (!nameRe.match(value).hasMatch())
                error(n, u"bad picture name \"%1\""_s.arg(value));
            else
                current.picture = value;
            current.pictureLine = n;
        } else if (key == u"draw"_s) {
            // A second draw line is reported yet still replaces the earlier value.
            if (current.hasDraw)
                error(n, u"block has two draw lines"_s);
            current.draw = value;
            current.drawLine = n;
            current.hasDraw = true;
        }
    }
    // The last block may end at end of text with no blank line after it.
    close();

    for (const Block &b : blocks) {
        // A block without a picture yields no entry; a draw line in it is reported.
        if (b.picture.isEmpty()) {
            if (b.hasDraw)
                error(b.drawLine, u"draw line in a block without a picture"_s);
            continue;
        }
        StoryPicture p;
        p.name = b.picture;
        p.page = b.page;
        p.draw = b.draw;
        p.hasDraw = b.hasDraw;
        // Errors found while drawing point to the draw line when there is one.
        p.line = b.hasDraw ? b.drawLine : b.pictureLine;
        if (!b.hasDraw)
            error(b.pictureLine, u"picture %1: no draw line"_s.arg(b.picture));
        result.story.pictures.append(p);
    }
    return result;
}

StoryResult readStory(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        StoryResult r;
        r.story.fileName = path;
        r.errors.append(u"%1: cannot be read"_s.arg(path));
        return r;
    }
    return parseStory(QString::fromUtf8(f.readAll()), path);
}

} // namespace vz::art
