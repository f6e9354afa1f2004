#include "vcard/VcardValueText.h"

namespace tvmcore {

QString VcardValueText::unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'n' || next == u'N') {
                out += u'\n';
                ++i;
                continue;
            }
            if (next == u'\\' || next == u',' || next == u';' || next == u':') {
                out += next;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<QString> VcardValueText::split(QStringView text, QChar separator) {
    std::vector<QString> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i; // the escaped character never separates
            continue;
        }
        if (text[i] == separator) {
            parts.push_back(unescape(text.sliced(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(unescape(text.sliced(start)));
    return parts;
}

QString VcardValueText::escape(QStringView text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u',' || c == u';') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString VcardValueText::join(const std::vector<QString> &parts, QChar separator) {
    QString out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += escape(parts[i]);
    }
    return out;
}

QString VcardValueText::parameterValue(QStringView value) {
    QString out;
    bool quote = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'^') {
            out += QStringLiteral("^^");
        } else if (c == u'"') {
            out += QStringLiteral("^'");
        } else if (c == u'\r' || c == u'\n') {
            out += QStringLiteral("^n");
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
        } else {
            quote = quote || c == u':' || c == u';' || c == u',';
            out += c;
        }
    }
    return quote ? u'"' + out + u'"' : out;
}

std::optional<QByteArray> VcardValueText::fromQuotedPrintable(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    const auto hex = [](QChar c) -> int {
        if (c >= u'0' && c <= u'9')
            return c.unicode() - u'0';
        if (c >= u'A' && c <= u'F')
            return c.unicode() - u'A' + 10;
        if (c >= u'a' && c <= u'f')
            return c.unicode() - u'a' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'=') {
            if (c.unicode() > 0x7F)
                return std::nullopt;
            out += char(c.unicode());
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hex(text[i + 1]);
        const int low = hex(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

} // namespace tvmcore
