/*
 * Plays one sound file through a QSoundEffect driven by text commands. Open picks the source, Play
 * and Prev act only while the channel is open, Close stops and clears it in any state, and other
 * commands are ignored.
 */
#include "qtsoundchannel.h"

#include "files.h"

#include <QSoundEffect>
#include <QUrl>

namespace vz {

QtSoundChannel::QtSoundChannel() : m_effect(std::make_unique<QSoundEffect>()) {}

QtSoundChannel::~QtSoundChannel() = default;

void QtSoundChannel::command(const QString &command)
{
    if (command == u"Open") {
        const QString real = FileName.isEmpty() ? QString() : resolveExisting(FileName);
        // DeviceType must be WaveAudio, compared without regard to case.
        m_open = !real.isEmpty() && DeviceType.compare(QStringLiteral("WaveAudio"), Qt::CaseInsensitive) == 0;
        m_effect->setSource(m_open ? QUrl::fromLocalFile(real) : QUrl());
    } else if (command == u"Play") {
        if (m_open)
            m_effect->play(); // starts once loaded; never waits
    } else if (command == u"Prev") {
        if (m_open)
            m_effect->stop(); // the next Play starts from the beginning
    } else if (command == u"Close") {
        m_effect->stop();
        m_effect->setSource(QUrl());
        m_open = false;
    }
}

} // namespace vz
