#pragma once

#include "fatal.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vz {

inline constexpr char StoryMagic[] = "VORNTAK DATA FILE.";
inline constexpr char FrameMarker[] = "==========FRAME";

// The running-key scrambler of story data files. A key of 0 only sums the
// codes of the text into the key (the magic item sets the starting key).
QByteArray Descramble(const QByteArray &s, int32_t &key);
// The inverse: writes a text so that Descramble under the same key gives it
// back. Nothing when a character cannot be represented (codes 221..255).
std::optional<QByteArray> scramble(const QByteArray &plain, int32_t &key);

// Takes the text up to the first CR LF from the buffer, and the pair too.
QByteArray PopLine(QByteArray &buffer);

// Reads the comma- and line-separated items of a story data file.
class ItemReader {
public:
    explicit ItemReader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // Nothing once the input is used up.
    std::optional<QByteArray> readItem();

private:
    void skipSeparator();
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

struct StoryPage {
    QByteArray PagePicture;
    int16_t PageLeft = 0;
    int16_t PageTop = 0;
    int16_t PageWidth = 0;
    int16_t PageHeight = 0;
    QByteArray PageNext;
};

enum class StoryError { None, File, BadFile, BadFrame };

struct StoryData {
    StoryError error = StoryError::None;
    QByteArray magic;               // item 1 as read
    std::vector<QByteArray> header; // the six header lines
    int16_t frameCount = 0;         // N, from header line 2
    std::vector<StoryPage> pages;   // pages 1..N at indexes 0..N-1
};

// A story file is a few kilobytes; anything far larger is not one.
inline constexpr qint64 MaxStoryFileBytes = 4 * 1024 * 1024;

// Reads a whole story data file from its bytes.
StoryData parseStoryData(QByteArrayView bytes);

// The fatal error a story error is.
Fatal storyErrorKind(StoryError error);

// Our plain-text frame description, for authors and tests:
//   title <line 1 of the header>       (optional)
//   numbers <a> <b> <c> <d>            (header lines 3 to 6, optional)
//   frame                              (starts a frame)
//   group <six numbers>                (optional, repeated)
//   picture <name> <left> <top> <width> <height>   (one or more)
//   note <text>                        (optional, repeated)
//   next <text>                        (optional: the NEXT line)
// Blank lines and lines starting with # are ignored.
struct PackResult {
    QByteArray bytes; // the story data file
    QString error;    // empty on success, else "line N: what is wrong"
};
PackResult packStoryText(const QString &plain);

// Writes a story data file from its parts (the magic, six header lines and
// one block of lines per frame), each item scrambled and quoted.
std::optional<QByteArray> writeStoryData(const QByteArray &magic, const std::vector<QByteArray> &headerLines,
                                         const std::vector<std::vector<QByteArray>> &frames);

} // namespace vz
