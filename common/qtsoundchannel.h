#pragma once

#include "soundchannel.h"

#include <memory>

class QSoundEffect;

namespace vz {

// A sound channel over Qt Multimedia. "Open" loads FileName (found without
// regard to case); a missing or unplayable file leaves the channel silent.
class QtSoundChannel : public SoundChannel {
public:
    QtSoundChannel();
    ~QtSoundChannel() override;
    void command(const QString &command) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
    bool m_open = false;
};

} // namespace vz
