#include "PngWriter.h"

#include <QtEndian>

#include <array>

namespace {

const std::array<quint32, 256> &crcTable() {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

quint32 crc32(const QByteArray &data) {
    quint32 c = 0xFFFFFFFFu;
    for (char byte : data)
        c = crcTable()[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendU32(QByteArray &out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data) {
    appendU32(out, quint32(data.size()));
    QByteArray typed(type, 4);
    typed += data;
    out += typed;
    appendU32(out, crc32(typed));
}

} // namespace

QByteArray PngWriter::greyscale(const QByteArray &pixels, int width, int height) {
    QByteArray header;
    appendU32(header, quint32(width));
    appendU32(header, quint32(height));
    header.append(char(8)); // bit depth
    header.append(char(0)); // greyscale
    header.append(char(0)); // deflate
    header.append(char(0)); // adaptive filtering
    header.append(char(0)); // no interlace

    QByteArray rows;
    rows.reserve(qsizetype(height) * (width + 1));
    for (int y = 0; y < height; ++y) {
        rows.append(char(0)); // filter: none
        rows.append(pixels.constData() + qsizetype(y) * width, width);
    }
    // qCompress writes a zlib stream behind a four-byte length of its own.
    const QByteArray zlib = qCompress(rows, 9).mid(4);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return png;
}
