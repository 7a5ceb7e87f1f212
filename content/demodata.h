#pragma once

#include "questiontables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vz {

// What a data folder must hold for the question tables, shared by the tool
// that makes the demo data and the check of an installed data folder.

// The stems of the stories either table holds, in table order.
QStringList tableStems(const WordStartTable &words, const SentenceTable &sentences);

// Every word the word-start game may speak: each record's own start and its
// two good starts joined to the ending. One word per sound file, as first
// spelt in the table ("Then" and "then" share THEN.WAV).
QStringList spokenWords(const WordStartTable &words);

// The sound file of a spoken word, relative to the data folder.
QString wordSoundPath(const QString &word);

// The picture names a story's questions show, in table order, each once
// (compared without regard to case, as file names are found).
QStringList questionPictures(const QString &stem, const WordStartTable &words, const SentenceTable &sentences);

// Where a page picture sits, in twips of the 9600 x 6630 design area.
struct PicturePlacement {
    int16_t left = 0;
    int16_t top = 0;
    int16_t width = 0;
    int16_t height = 0;
};
// The title picture is drawn at 360 x 270 pixels (15 twips a pixel), centred
// right of the button margin, between the title line and the credits line.
inline constexpr PicturePlacement TitlePicturePlacement{2100, 1500, 5400, 4050};
inline constexpr PicturePlacement PagePicturePlacement{1110, 1500, 6800, 5100};

// A story data file with one frame per page, each naming its page picture:
// page 1 placed as the title picture, the others as page pictures. Nothing
// when the title or a name has a character a story file cannot hold.
std::optional<QByteArray> storyDataFile(const QString &title, const QStringList &pagePictures);

// The sounds of the data folder's WAVS folder, as 16-bit mono samples.
inline constexpr int DemoSampleRate = 22050;
std::vector<int16_t> clickSound(); // a short soft click
std::vector<int16_t> cheerSound(); // a happy rising arpeggio

} // namespace vz
