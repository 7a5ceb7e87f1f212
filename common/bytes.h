#pragma once

#include <QByteArray>
#include <cstdint>

namespace vz {

// Little-endian field access by offset, byte by byte, so that record layouts
// never depend on struct packing or the host's byte order.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}
    uint8_t byteAt(qsizetype offset) const { return uint8_t(m_bytes[offset]); }
    int16_t int16At(qsizetype offset) const { return int16_t(uint16_t(byteAt(offset) | (byteAt(offset + 1) << 8))); }
    uint16_t uint16At(qsizetype offset) const { return uint16_t(int16At(offset)); }
    int32_t int32At(qsizetype offset) const
    {
        return int32_t(uint32_t(byteAt(offset)) | (uint32_t(byteAt(offset + 1)) << 8)
                       | (uint32_t(byteAt(offset + 2)) << 16) | (uint32_t(byteAt(offset + 3)) << 24));
    }
    QByteArray bytesAt(qsizetype offset, qsizetype n) const { return m_bytes.sliced(offset, n).toByteArray(); }

private:
    QByteArrayView m_bytes;
};

class ByteWriter {
public:
    explicit ByteWriter(qsizetype size) : m_bytes(size, '\0') {}
    void int16At(qsizetype offset, int16_t v)
    {
        m_bytes[offset] = char(uint16_t(v) & 0xFF);
        m_bytes[offset + 1] = char(uint16_t(v) >> 8);
    }
    void int32At(qsizetype offset, int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    }
    // Copies exactly n bytes: a shorter value is padded with spaces.
    void bytesAt(qsizetype offset, const QByteArray &v, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            m_bytes[offset + i] = i < v.size() ? v[i] : ' ';
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace vz
