#pragma once

#include <QString>

namespace vz {

// What a program asks of the missing-data window.
struct NoDataRequest {
    enum class Kind {
        StartUpGreen,  // no green story in the data folder at start-up
        ConfirmFolder, // a file was found in the folder the user typed: keep it?
        MissingFile,   // a file the program needs: file
    };
    Kind kind = Kind::MissingFile;
    QString file;
};

// What the user answered in it. With TryAgain the user may have typed
// another data folder, which is then in use.
enum class NoDataAnswer { TryAgain, Keep, ThisTimeOnly, Quit };

// The teacher password window's answer.
enum class PasswordAnswer { Right, Wrong, Cancelled };

// A range of story numbers, both ends included; the games play the green
// stories.
struct StoryRange {
    int lowest = 0;
    int highest = 0;
    bool contains(int number) const { return number >= lowest && number <= highest; }
};
inline constexpr StoryRange GreenStories{49, 64};

// The shared text through which the windows of the family pass requests and
// answers, as other programs expect to find it: written in one place only.
QString messageChannelText(const NoDataRequest &request);
QString messageChannelText(NoDataAnswer answer);
QString messageChannelText(const StoryRange &range); // the chooser's request
int16_t passwordResult(PasswordAnswer answer);

} // namespace vz
