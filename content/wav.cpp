/*
 * Writes and reads RIFF WAVE data in little-endian byte order. pcmWav writes the fixed 44-byte
 * header for 16-bit mono PCM, followed by the samples. readWavInfo and readPcmSamples both go
 * through locate. It walks the chunks after the 12-byte RIFF header until it has both the fmt and
 * the data chunk, and rejects the file when either one is missing or cut short.
 */
#include "wav.h"

namespace vz {
namespace {

// Low byte first, as RIFF stores numbers.
void put16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xFF));
}

uint32_t get16(QByteArrayView b, qsizetype at)
{
    // Each byte goes through uint8_t first so that bytes above 127 are not sign-extended. The
    // caller keeps at + 1 inside b.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t get32(QByteArrayView b, qsizetype at)
{
    return get16(b, at) | get16(b, at + 2) << 16;
}

// The parsed header, plus the offset where the sample data begins.
struct Located {
    WavInfo info;
    qsizetype dataAt = 0;
};

std::optional<Located> locate(QByteArrayView bytes)
{
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return std::nullopt;
    Located found;
    bool haveFormat = false, haveData = false;
    qsizetype at = 12;
    // The walk stops once both chunks are seen. Any other chunk is stepped over by its size.
    while (at + 8 <= bytes.size() && !(haveFormat && haveData)) {
        const QByteArrayView id = bytes.sliced(at, 4);
        // Read as an unsigned 32-bit value into qint64, so a size near 4 GB stays positive.
        const qint64 size = get32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                return std::nullopt;
            found.info.formatTag = int(get16(bytes, body));
            found.info.channels = int(get16(bytes, body + 2));
            found.info.sampleRate = int(get32(bytes, body + 4));
            // The byte rate at body + 8 is not read; seconds() works from blockAlign instead.
            found.info.blockAlign = int(get16(bytes, body + 12));
            found.info.bitsPerSample = int(get16(bytes, body + 14));
            haveFormat = true;
        } else if (id == "data") {
            // A data chunk that claims more than the file holds was cut short.
            if (body + size > bytes.size())
                return std::nullopt;
            found.info.dataBytes = size;
            found.dataAt = body;
            haveData = true;
        }
        // An odd-sized chunk has one pad byte: a 7-byte chunk at 12 makes the next one start at 12
        // + 8 + 7 + 1 = 28.
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    // Needing at least one whole block of data is the "no sound" case. The checks above 0 also
    // keep seconds() from dividing by zero.
    if (!haveFormat || !haveData || found.info.channels < 1 || found.info.sampleRate < 1 || found.info.blockAlign < 1
        || found.info.dataBytes < found.info.blockAlign)
        return std::nullopt;
    return found;
}

} // namespace

QByteArray pcmWav(const std::vector<int16_t> &samples, int sampleRate)
{
    // Two bytes per sample: 1000 samples give 2000 data bytes in a 2044-byte file.
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF");
    // The RIFF size counts everything after its own 8 bytes: 4 for WAVE, 24 for the fmt chunk, 8
    // for the data chunk header, then the data.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, uint32_t(sampleRate));
    // The byte rate is the sample rate times a block of 2 bytes; block align 2 and 16 bits follow.
    put32(out, uint32_t(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    return out;
}

std::optional<WavInfo> readWavInfo(QByteArrayView bytes)
{
    const std::optional<Located> found = locate(bytes);
    if (!found)
        return std::nullopt;
    return found->info;
}

std::vector<int16_t> readPcmSamples(QByteArrayView bytes)
{
    const std::optional<Located> found = locate(bytes);
    if (!found || found->info.formatTag != 1 || found->info.channels != 1 || found->info.bitsPerSample != 16)
        return {};
    // Integer division drops an odd trailing byte.
    std::vector<int16_t> samples(size_t(found->info.dataBytes / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(get16(bytes, found->dataAt + qsizetype(2 * i)));
    return samples;
}

} // namespace vz
