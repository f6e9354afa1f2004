/*
 * Reduces text to one folded form and finds query words in it, so that case, accents and
 * compatibility forms make no difference. matchText folds a document's label, tags and fields into
 * one UTF-8 array, and words folds a query the same way and splits it. rank and find then compare
 * plain bytes and fold nothing themselves, so both sides must have come through fold. Both rely on
 * continuesWord to tell the start of a word from its inside.
 */
#include "search/SearchText.h"

#include <QChar>
#include <QList>
#include <QSet>

#include <algorithm>

#include <sodium.h>

namespace tvmcore {

// Plain code unit order, with no locale and no folding: "Z" (0x5A) comes before "a" (0x61) unless
// the caller lower-cases first.
int SearchText::compare(const QString &a, const QString &b) {
    const std::u16string_view x(reinterpret_cast<const char16_t *>(a.utf16()), size_t(a.size()));
    const std::u16string_view y(reinterpret_cast<const char16_t *>(b.utf16()), size_t(b.size()));
    return x.compare(y);
}

QString SearchText::fold(const QString &text) {
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    // Most texts are printable ASCII, where lower-casing is all of it.
    if (plain)
        return text.toLower();
    // Compatibility forms too: full-width Latin letters and digits (typed
    // with a Japanese or Chinese input method) find their plain forms.
    QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    // Each step below adds no more units than it reads, so this capacity suffices and growth
    // leaves no stray copy of the text behind.
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        // A pair is tested as one code point, since marks exist beyond the 16-bit range too. A
        // lone surrogate falls through and becomes a space.
        if (c.isHighSurrogate() && i + 1 < decomposed.size() &&
            decomposed.at(i + 1).isLowSurrogate()) {
            const QChar low = decomposed.at(++i);
            if (!QChar::isMark(QChar::surrogateToUcs4(c, low))) {
                kept += c;
                kept += low;
            }
        } else if (c.isSurrogate() || c.category() == QChar::Other_Control) {
            kept += QLatin1Char(' ');
        } else if (!c.isMark()) {
            // Marks are dropped: "É" decomposes to "E" and a combining accent, and ends up as "e".
            kept += c;
        }
    }
    wipe(decomposed);
    QString folded = kept.toCaseFolded();
    wipe(kept);
    return folded;
}

namespace {

void appendFolded(QByteArray &out, const QString &text) {
    QString folded = SearchText::fold(text);
    QByteArray utf8 = folded.toUtf8();
    out += utf8;
    // Folding may hand back the caller's own buffer when nothing changed; wipe then only lets go
    // of it, and the caller's text stays intact.
    SearchText::wipe(folded);
    SearchText::wipe(utf8);
}

} // namespace

SearchText::MatchText SearchText::matchText(const QString &label, const std::vector<QString> &tags,
                                            const std::vector<QString> &fields) {
    MatchText out;
    appendFolded(out.text, label);
    // Counted in bytes of the folded label, not in characters of the original; rank cuts the text
    // here.
    out.labelEnd = uint32_t(out.text.size());
    for (const std::vector<QString> *texts : {&tags, &fields})
        for (const QString &text : *texts) {
            // words splits at the separator as well, so no query word can match across two texts.
            out.text += kSeparator;
            appendFolded(out.text, text);
        }
    // Grown in steps, the array may have left copies behind; one exact
    // copy, and the grown one wiped.
    QByteArray exact(out.text.constData(), out.text.size());
    wipe(out.text);
    out.text = std::move(exact);
    return out;
}

std::vector<QByteArray> SearchText::words(const QString &query) {
    const QString folded = fold(query);
    std::vector<QByteArray> words;
    QSet<QByteArray> seen;
    qsizetype start = -1;
    // Runs one step past the end so that a last word with no space after it is closed too.
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool boundary =
            i == folded.size() || folded.at(i).isSpace() || folded.at(i) == QChar(kSeparator);
        if (boundary && start >= 0) {
            QByteArray word = QStringView(folded).mid(start, i - start).toUtf8();
            // A word typed twice asks nothing more.
            if (!seen.contains(word)) {
                // Inserted before the move below, which would leave an empty array to remember.
                seen.insert(word);
                words.push_back(std::move(word));
            }
            start = -1;
        } else if (!boundary && start < 0) {
            start = i;
        }
    }
    return words;
}

// For the word "bank", the label "bank card" gives LabelStart, "my bank" LabelWordStart and
// "embankment" InLabel.
SearchText::Rank SearchText::rank(std::string_view text, size_t labelEnd, std::string_view word) {
    const std::string_view label = text.substr(0, labelEnd);
    size_t at = label.find(word);
    if (at == 0)
        return Rank::LabelStart;
    if (at != std::string_view::npos) {
        // A later occurrence can rank better: in "embank bank" the hit at 2 is inside a word, the
        // one at 7 starts one.
        for (; at != std::string_view::npos; at = label.find(word, at + 1))
            if (!continuesWord(label, at))
                return Rank::LabelWordStart;
        return Rank::InLabel;
    }
    return text.find(word, labelEnd) != std::string_view::npos ? Rank::OtherField : Rank::None;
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
    // For "ж" (D0 B6) before `at`, this steps from B6 back to D0, and the two bytes decode to a
    // letter.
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
    // sodium_memzero is not optimised away, as a plain memset just before the clear could be.
    if (text.isDetached() && !text.isEmpty())
        sodium_memzero(text.data(), size_t(text.size()));
    text.clear();
}

} // namespace tvmcore
