#include "Base32.h"

QString Base32::normalised(const QString &text) {
    QString out = text.toUpper();
    while (out.endsWith(QLatin1Char('=')))
        out.chop(1);
    return out;
}

std::optional<QByteArray> Base32::decode(const QString &text) {
    const QString digits = normalised(text);
    // 8 digits carry 5 bytes; a last group of 1, 3 or 6 digits is impossible.
    const auto rest = digits.size() % 8;
    if (rest == 1 || rest == 3 || rest == 6)
        return std::nullopt;
    QByteArray out;
    out.reserve(digits.size() * 5 / 8);
    quint32 buffer = 0;
    int bits = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int value;
        if (u >= 'A' && u <= 'Z')
            value = u - 'A';
        else if (u >= '2' && u <= '7')
            value = u - '2' + 26;
        else
            return std::nullopt;
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xFF));
        }
    }
    return out;
}
