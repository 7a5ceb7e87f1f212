/*
 * Reads and writes story data files: a magic item, then one scrambled item for the header and one
 * for each frame, separated by commas or line ends. ItemReader splits the raw bytes into items,
 * Descramble turns each item into text under a running key, and LineCursor walks that text line by
 * line to pull out the page fields. Writing runs the other way: packStoryText turns the plain-text
 * description into header and frame lines, and writeStoryData joins and scrambles them. The key
 * carries from one item to the next, so items must be handled in file order, starting from the key
 * the magic item sets, or every later item comes out wrong.
 */
#include "storydatafile.h"

#include "ansi.h"
#include "numbers.h"

#include <QStringList>

namespace vz {
namespace {

// Line access on a buffer by position, so that taking many lines from a
// large item stays linear.
class LineCursor {
public:
    // Reading never changes the buffer; only m_pos moves.
    explicit LineCursor(QByteArray buffer) : m_buffer(std::move(buffer)) {}
    bool isEmpty() const { return m_pos >= m_buffer.size(); }
    // Returns the text before the next CR LF and moves past the pair, so a lone CR or LF stays
    // inside the line. Without a CR LF the rest is the last line, and once the buffer is used up
    // each call returns an empty array. Example: on "ab\r\ncd" the first pop gives "ab" and sets
    // m_pos to 4, and the second gives "cd".
    QByteArray pop()
    {
        if (isEmpty())
            return {};
        const qsizetype end = m_buffer.indexOf("\r\n", m_pos);
        QByteArray line;
        if (end < 0) {
            line = m_buffer.mid(m_pos);
            m_pos = m_buffer.size();
        } else {
            line = m_buffer.mid(m_pos, end - m_pos);
            m_pos = end + 2;
        }
        return line;
    }
    // Lines that are not used; once the buffer is empty the rest read empty.
    void skip(long long count)
    {
        // A count of zero or below skips nothing, so a frame whose count works out to zero or less
        // reads on from the same line.
        for (long long i = 0; i < count && !isEmpty(); ++i)
            pop();
    }
    QByteArray rest() const { return m_buffer.mid(m_pos); }

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;
};

// Puts CR LF between lines and none after the last, which is exactly the split LineCursor undoes:
// {"a", "", "b"} becomes "a\r\n\r\nb" and pops back as the same three lines.
QByteArray joinLines(const std::vector<QByteArray> &lines)
{
    QByteArray joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += "\r\n";
        joined += lines[i];
    }
    return joined;
}

// Items end at a lone CR or LF as well as at CR LF, unlike lines inside a descrambled item, which
// LineCursor splits only at CR LF.
bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

// With a zero key the text passes through unchanged and its byte codes are added to the key;
// parseStoryData seeds its key this way from the magic. Otherwise each byte is decoded in turn and
// the key grows by every decoded code, so the same bytes decode differently later in a file.
QByteArray Descramble(const QByteArray &s, int32_t &key)
{
    if (key == 0) {
        for (char ch : s)
            key += static_cast<unsigned char>(ch);
        return s;
    }
    QByteArray out;
    out.reserve(s.size());
    for (char ch : s) {
        const int c = static_cast<unsigned char>(ch);
        // Codes up to 33 are picked by the code and key % 4 alone and leave the key unchanged;
        // adding 4 before the last % 4 keeps a negative g inside the table. Example: with key
        // 1000, key % 4 is 0, so code 21 gives g = 28 % 4 = 0.
        if (c <= 33) {
            const int g = ((c + 7) - (key % 4)) % 4;
            static const char kBreaks[4] = {'\n', '\r', ' ', '!'};
            out.append(kBreaks[(g + 4) % 4]);
        } else if (c == 34) {
            out.append('"');
        } else {
            // C++ % keeps the sign of its left side, so a negative remainder is raised by 221 into
            // 0..220. Example: key 1000 and code 216 give (216 - 35 - 1000) % 221 = -156, plus 221
            // is 65 ('A'), and the key becomes 1065.
            long long r = (static_cast<long long>(c) - 35 - key) % 221;
            if (r < 0)
                r += 221;
            out.append(char(r));
            key = int32_t(key + r);
        }
    }
    return out;
}

// Each character is written as the code that Descramble maps back to it under the key at that
// point, and the key advances by the same amounts, so both sides stay in step from the same
// starting key.
std::optional<QByteArray> scramble(const QByteArray &plain, int32_t &key)
{
    QByteArray out;
    out.reserve(plain.size());
    for (char ch : plain) {
        const int r = static_cast<unsigned char>(ch);
        int wantedBreak = -1;
        switch (r) {
        case '\n': wantedBreak = 0; break;
        case '\r': wantedBreak = 1; break;
        case ' ': wantedBreak = 2; break;
        case '!': wantedBreak = 3; break;
        default: break;
        }
        if (wantedBreak >= 0 && key != 0) {
            // One of the codes 20..23 gives each break without moving the key;
            // none of them is a quote, so the quoted item stays whole.
            for (int c = 20; c <= 23; ++c) {
                if ((((c + 7) - (key % 4)) % 4 + 4) % 4 == wantedBreak) {
                    out.append(char(c));
                    break;
                }
            }
            continue;
        }
        // Descramble can only return codes 0..220, and under a zero key it would pass the item
        // through unchanged, so either case makes the whole text unwritable.
        if (r > 220 || key == 0)
            return std::nullopt;
        // Example: key 1000 and 'A' (65) give 35 + 1065 % 221 = 35 + 181 = 216, which Descramble
        // turns back into 65.
        out.append(char(35 + (static_cast<long long>(r) + key) % 221));
        key = int32_t(key + r);
    }
    return out;
}

// Cuts the first line off the buffer in place; a buffer without CR LF is returned whole and left
// empty.
QByteArray PopLine(QByteArray &buffer)
{
    LineCursor cursor(buffer);
    QByteArray line = cursor.pop();
    buffer = cursor.rest();
    return line;
}

// Consumes everything up to and including the next comma or line end, with CR LF counted as one
// end, so the next readItem starts on the following item. Any text between a closing quote and
// that separator is dropped.
void ItemReader::skipSeparator()
{
    while (m_pos < m_bytes.size()) {
        const char c = m_bytes[m_pos++];
        if (c == ',')
            return;
        if (isLineEnd(c)) {
            if (c == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
                ++m_pos;
            return;
        }
    }
}

// Leading spaces are skipped, but an unquoted item keeps its trailing spaces. A quoted item is
// taken verbatim up to the next quote, commas and line breaks included, and cannot itself hold a
// quote; without a closing quote it runs to the end of the input.
std::optional<QByteArray> ItemReader::readItem()
{
    while (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
        ++m_pos;
    if (atEnd())
        return std::nullopt;
    if (m_bytes[m_pos] == '"') {
        const qsizetype start = m_pos + 1;
        qsizetype end = start;
        while (end < m_bytes.size() && m_bytes[end] != '"')
            ++end;
        const QByteArray item = m_bytes.sliced(start, end - start).toByteArray();
        m_pos = end + 1;
        skipSeparator();
        return item;
    }
    const qsizetype start = m_pos;
    while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !isLineEnd(m_bytes[m_pos]))
        ++m_pos;
    const QByteArray item = m_bytes.sliced(start, m_pos - start).toByteArray();
    skipSeparator();
    return item;
}

// A missing magic or header item gives File, a wrong magic or an unusable frame count gives
// BadFile, and a missing or malformed frame gives BadFrame. Pages parsed before a failure stay in
// data.
StoryData parseStoryData(QByteArrayView bytes)
{
    StoryData data;
    if (bytes.size() > MaxStoryFileBytes) {
        data.error = StoryError::BadFile;
        return data;
    }
    ItemReader reader(bytes);
    int32_t key = 0;
    const std::optional<QByteArray> magic = reader.readItem();
    if (!magic) {
        data.error = StoryError::File;
        return data;
    }
    data.magic = *magic;
    // The magic seeds the key as read, not trimmed, so its trailing spaces count toward the key.
    Descramble(*magic, key);
    const std::optional<QByteArray> headerItem = reader.readItem();
    if (!headerItem) {
        data.error = StoryError::File;
        return data;
    }
    // The magic is compared only after the header item is read, so input with no second item
    // reports File whatever its magic.
    if (trimSpaces(*magic) != StoryMagic) {
        data.error = StoryError::BadFile;
        return data;
    }
    LineCursor header(Descramble(*headerItem, key));
    // Always six lines; a short header leaves the missing ones empty, so header[1] below exists.
    for (int i = 0; i < 6; ++i)
        data.header.push_back(header.pop());
    const std::optional<int16_t> n = leadingInt16(data.header[1]);
    // A story has at least its title page; a count outside 16 bits or below
    // one cannot describe one.
    if (!n || *n < 1) {
        data.error = StoryError::BadFile;
        return data;
    }
    data.frameCount = *n;

    for (int f = 1; f <= data.frameCount; ++f) {
        const std::optional<QByteArray> item = reader.readItem();
        if (!item) { // the file ended before its frames did
            data.error = StoryError::BadFrame;
            return data;
        }
        // A frame holds, in order: the marker, a group count and six lines per group, a blank, a
        // picture count and five lines per picture (left, top, width, height, name), a blank, a
        // note count and its notes, a blank, and then the closing line. Only the first picture and
        // the closing line are kept.
        LineCursor lines(Descramble(*item, key));
        if (lines.pop().left(15) != FrameMarker) {
            data.error = StoryError::BadFrame;
            return data;
        }
        bool ok = true;
        // A number that does not parse reads as 0 and clears ok; the frame is still read to its
        // closing line and rejected only after that.
        const auto number = [&](const QByteArray &line) {
            const std::optional<int16_t> v = leadingInt16(line);
            ok = ok && v.has_value();
            return v.value_or(0);
        };
        const int16_t groups = number(lines.pop());
        lines.skip(6LL * groups);
        lines.pop();
        const int16_t pictures = number(lines.pop());
        StoryPage page;
        page.PageLeft = number(lines.pop());
        page.PageTop = number(lines.pop());
        page.PageWidth = number(lines.pop());
        page.PageHeight = number(lines.pop());
        page.PagePicture = lines.pop();
        // The first picture was read in full above, so only the remaining ones are skipped.
        lines.skip(5LL * (pictures - 1));
        lines.pop();
        const int16_t notes = number(lines.pop());
        lines.skip(notes);
        lines.pop();
        const QByteArray closing = lines.pop();
        // Only a closing line that starts with NEXT gives a link, taken from after that word and
        // trimmed; any other closing line leaves PageNext empty.
        if (closing.left(4) == "NEXT")
            page.PageNext = trimSpaces(closing.mid(4));
        if (!ok) {
            data.error = StoryError::BadFrame;
            return data;
        }
        data.pages.push_back(page);
    }
    return data;
}

// None and File both give Fatal::File; the final return covers a value outside the enum.
Fatal storyErrorKind(StoryError error)
{
    switch (error) {
    case StoryError::None:
    case StoryError::File: return Fatal::File;
    case StoryError::BadFile: return Fatal::BadFile;
    case StoryError::BadFrame: return Fatal::BadFrame;
    }
    return Fatal::File;
}

// The magic goes out unscrambled on its own line. Each later item, header first and then the
// frames in order, is its lines joined by CR LF, scrambled, wrapped in quotes and ended with CR
// LF. If any item cannot be scrambled, the whole write fails.
std::optional<QByteArray> writeStoryData(const QByteArray &magic, const std::vector<QByteArray> &headerLines,
                                         const std::vector<std::vector<QByteArray>> &frames)
{
    QByteArray out = magic + "\r\n";
    // The key starts from the magic item exactly as a reader takes it.
    ItemReader magicReader(magic);
    int32_t key = 0;
    Descramble(magicReader.readItem().value_or(QByteArray()), key);
    const auto writeItem = [&](const std::vector<QByteArray> &lines) {
        const std::optional<QByteArray> scrambled = scramble(joinLines(lines), key);
        if (!scrambled)
            return false;
        out += '"' + *scrambled + "\"\r\n";
        return true;
    };
    if (!writeItem(headerLines))
        return std::nullopt;
    for (const auto &frame : frames)
        if (!writeItem(frame))
            return std::nullopt;
    return out;
}

// Works in two passes: the text is parsed into a title, four numbers and per-frame records, then
// each frame is laid out in the order parseStoryData reads. Example: a frame holding only "picture
// sky 0 0 640 480" becomes the lines ==========FRAME, 0, blank, 1, 0, 0, 640, 480, sky, blank, 0,
// blank, END.
PackResult packStoryText(const QString &plain)
{
    PackResult result;
    QByteArray title = "Story";
    std::vector<QByteArray> numbers{"0", "0", "0", "0"};
    struct Frame {
        std::vector<QByteArray> groups, pictures, notes;
        QByteArray next;
        bool hasNext = false;
    };
    std::vector<Frame> frames;
    // A trailing CR is dropped from each line, so both LF and CR LF text are read the same way.
    const QStringList lines = plain.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Returns a copy of result with the error set, using a 1-based line number.
        const auto fail = [&](const QString &what) {
            result.error = QStringLiteral("line %1: %2").arg(i + 1).arg(what);
            return result;
        };
        const qsizetype space = trimmed.indexOf(u' ');
        const QString word = space < 0 ? trimmed : trimmed.left(space);
        const QString rest = space < 0 ? QString() : trimmed.mid(space + 1).trimmed();
        const QStringList args = rest.split(u' ', Qt::SkipEmptyParts);
        bool lossless = true;
        // The whole rest is converted and must convert losslessly, for every word, including words
        // that use only args.
        const QByteArray restBytes = toAnsi(rest, &lossless);
        if (!lossless)
            return fail(QStringLiteral("a character that a story file cannot hold"));
        const auto allNumbers = [&](const QStringList &values) {
            for (const QString &v : values) {
                bool ok = false;
                const int n = v.toInt(&ok);
                // Every value must fit in 16 bits, since parseStoryData reads its numbers as
                // int16_t.
                if (!ok || n < -32768 || n > 32767)
                    return false;
            }
            return true;
        };
        // title and numbers may appear anywhere, and the last one given wins; every other word
        // except frame needs a frame to add to.
        if (word == u"title") {
            title = restBytes;
        } else if (word == u"numbers") {
            if (args.size() != 4 || !allNumbers(args))
                return fail(QStringLiteral("numbers takes four whole numbers"));
            numbers.clear();
            for (const QString &a : args)
                numbers.push_back(a.toLatin1());
        } else if (word == u"frame") {
            frames.emplace_back();
        } else if (frames.empty()) {
            return fail(QStringLiteral("'%1' before the first 'frame'").arg(word));
        } else if (word == u"group") {
            if (args.size() != 6 || !allNumbers(args))
                return fail(QStringLiteral("group takes six whole numbers"));
            for (const QString &a : args)
                frames.back().groups.push_back(a.toLatin1());
        } else if (word == u"picture") {
            // A picture is stored as five entries, name first; only the four numbers are
            // range-checked.
            if (args.size() != 5 || !allNumbers(args.mid(1)))
                return fail(QStringLiteral("picture takes a name, left, top, width and height"));
            frames.back().pictures.push_back(toAnsi(args[0]));
            for (int k = 1; k <= 4; ++k)
                frames.back().pictures.push_back(args[k].toLatin1());
        } else if (word == u"note") {
            frames.back().notes.push_back(restBytes);
        } else if (word == u"next") {
            // hasNext is set even when the text is empty, which still gives a NEXT line rather
            // than END.
            frames.back().next = restBytes;
            frames.back().hasNext = true;
        } else {
            return fail(QStringLiteral("unknown word '%1'").arg(word));
        }
    }
    if (frames.empty()) {
        result.error = QStringLiteral("no frame");
        return result;
    }
    // Title, frame count and then the four numbers make the six lines the reader takes.
    std::vector<QByteArray> header{title, QByteArray::number(qulonglong(frames.size()))};
    header.insert(header.end(), numbers.begin(), numbers.end());
    std::vector<std::vector<QByteArray>> items;
    for (size_t f = 0; f < frames.size(); ++f) {
        const Frame &frame = frames[f];
        if (frame.pictures.empty()) {
            result.error = QStringLiteral("frame %1 has no picture").arg(f + 1);
            return result;
        }
        // Counts come from the stored entries: six per group and five per picture.
        std::vector<QByteArray> item{FrameMarker, QByteArray::number(qulonglong(frame.groups.size() / 6))};
        item.insert(item.end(), frame.groups.begin(), frame.groups.end());
        item.push_back({});
        item.push_back(QByteArray::number(qulonglong(frame.pictures.size() / 5)));
        // Records are written left, top, width, height, name.
        for (size_t p = 0; p < frame.pictures.size(); p += 5) {
            for (int k = 1; k <= 4; ++k)
                item.push_back(frame.pictures[p + k]);
            item.push_back(frame.pictures[p]);
        }
        item.push_back({});
        item.push_back(QByteArray::number(qulonglong(frame.notes.size())));
        item.insert(item.end(), frame.notes.begin(), frame.notes.end());
        item.push_back({});
        item.push_back(frame.hasNext ? "NEXT " + frame.next : QByteArray("END"));
        items.push_back(item);
    }
    // This fails when scramble rejects a character, and it is reported as a character a story file
    // cannot hold.
    const std::optional<QByteArray> bytes = writeStoryData(StoryMagic, header, items);
    if (!bytes) {
        result.error = QStringLiteral("a character that a story file cannot hold");
        return result;
    }
    result.bytes = *bytes;
    return result;
}

} // namespace vz
