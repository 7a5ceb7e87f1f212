#pragma once

#include <QString>

namespace vz {

// One wave-audio channel driven by the commands "Open", "Play", "Prev" and
// "Close". Every failure is silent and no command waits for the sound.
class SoundChannel {
public:
    virtual ~SoundChannel() = default;

    QString DeviceType;
    QString FileName;
    virtual void command(const QString &command) = 0;
};

} // namespace vz
