#include "search/SearchText.h"

#include <QChar>
#include <QList>

#include <sodium.h>

namespace tvmcore {

int SearchText::compare(const QString &a, const QString &b) {
    const std::u16string_view x(reinterpret_cast<const char16_t *>(a.utf16()), size_t(a.size()));
    const std::u16string_view y(reinterpret_cast<const char16_t *>(b.utf16()), size_t(b.size()));
    return x.compare(y);
}

QByteArray SearchText::matchText(const QString &label, const std::vector<QString> &tags) {
    QString text = fold(label);
    for (const QString &tag : tags) {
        text += QChar(kSeparator);
        text += fold(tag);
    }
    QByteArray utf8 = text.toUtf8();
    wipe(text);
    return utf8;
}

std::vector<QByteArray> SearchText::words(const QString &query) {
    const QString folded = fold(query);
    std::vector<QByteArray> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool boundary =
            i == folded.size() || folded.at(i).isSpace() || folded.at(i) == QChar(kSeparator);
        if (boundary && start >= 0) {
            words.push_back(QStringView(folded).mid(start, i - start).toUtf8());
            start = -1;
        } else if (!boundary && start < 0) {
            start = i;
        }
    }
    return words;
}

bool SearchText::continuesWord(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    if (at == 0)
        return false;
    if (byte(at - 1) < 0x80) {
        const char c = text[at - 1];
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    // Back over the continuation bytes to the start of the character.
    size_t begin = at - 1;
    while (begin > 0 && at - begin < 4 && (byte(begin) & 0xC0) == 0x80)
        --begin;
    const QList<uint> character =
        QString::fromUtf8(text.data() + begin, qsizetype(at - begin)).toUcs4();
    return !character.isEmpty() && QChar::isLetterOrNumber(char32_t(character.front()));
}

SearchText::Match SearchText::find(std::string_view text, std::string_view word) {
    size_t at = text.find(word);
    if (at == std::string_view::npos)
        return Match::None;
    for (; at != std::string_view::npos; at = text.find(word, at + 1))
        if (!continuesWord(text, at))
            return Match::WordStart;
    return Match::Inside;
}

void SearchText::wipe(QString &text) {
    // Writing through data() to a shared text would copy it first and
    // leave the original as it was; only an unshared one is worth it.
    if (text.isDetached() && !text.isEmpty())
        sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void SearchText::wipe(QByteArray &text) {
    if (text.isDetached() && !text.isEmpty())
        sodium_memzero(text.data(), size_t(text.size()));
    text.clear();
}

} // namespace tvmcore
