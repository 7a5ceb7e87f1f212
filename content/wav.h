#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <vector>

namespace vz {

// A 16-bit mono PCM WAV file of the given samples.
QByteArray pcmWav(const std::vector<int16_t> &samples, int sampleRate);

struct WavInfo {
    int formatTag = 0; // 1 is PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    qint64 dataBytes = 0;
    double seconds() const { return double(dataBytes) / (double(sampleRate) * blockAlign); }
};

// Reads the header of a RIFF WAVE file: its format and the size of its
// sound data. Nothing when the file is not one that a player could open:
// no format or data chunk, no sound, or data cut short.
std::optional<WavInfo> readWavInfo(QByteArrayView bytes);

// The samples of a 16-bit mono PCM WAV file (empty when it is not one).
std::vector<int16_t> readPcmSamples(QByteArrayView bytes);

} // namespace vz
