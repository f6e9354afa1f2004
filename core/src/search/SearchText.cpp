#include "search/SearchText.h"

#include <sodium.h>

#include <string_view>

namespace tvmcore {
namespace {

bool splits(QChar c) {
    return c.isSpace() || c.unicode() == SearchText::kSeparator;
}

} // namespace

std::vector<QString> SearchText::words(const QString &query) {
    const QString folded = fold(query);
    std::vector<QString> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool boundary = i == folded.size() || splits(folded.at(i));
        if (boundary && start >= 0) {
            words.push_back(folded.mid(start, i - start));
            start = -1;
        } else if (!boundary && start < 0) {
            start = i;
        }
    }
    return words;
}

int SearchText::compare(const QString &a, const QString &b) {
    const std::u16string_view x(reinterpret_cast<const char16_t *>(a.utf16()), size_t(a.size()));
    const std::u16string_view y(reinterpret_cast<const char16_t *>(b.utf16()), size_t(b.size()));
    return x.compare(y);
}

SearchText::Match SearchText::find(QStringView text, QStringView word) {
    qsizetype at = text.indexOf(word);
    if (at < 0)
        return Match::None;
    for (; at >= 0; at = text.indexOf(word, at + 1))
        if (at == 0 || !text.at(at - 1).isLetterOrNumber())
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

} // namespace tvmcore
