#include "helpers/SuggestedFileName.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr qsizetype maxNameBytes = 255;
const QChar replacement = QLatin1Char('_');

bool isForbidden(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
        return true;
    return QStringView(u"/\\:*?\"<>|").contains(c);
}

// Every forbidden character becomes one replacement; runs of them collapse.
QString replaceForbidden(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isForbidden(c))
            out += c;
        else if (!out.endsWith(replacement))
            out += replacement;
    }
    return out;
}

// Windows refuses dots and spaces at either end; a leading dot hides the file elsewhere.
QString trimDotsAndSpaces(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto trimmable = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    while (begin < end && trimmable(text[begin]))
        ++begin;
    while (end > begin && trimmable(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, with any
// extension and any case ("con.txt", "Com1.tar.gz").
bool isReservedOnWindows(const QString &name) {
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]|CONIN\\$|CONOUT\\$)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return reserved.match(stem).hasMatch();
}

// Cuts a name to fit the byte limit without splitting a surrogate pair.
QString fitBytes(QString text, qsizetype limit) {
    if (text.size() > limit)
        text.truncate(limit); // every UTF-16 unit takes at least one byte
    while (!text.isEmpty() && (text.back().isHighSurrogate() || text.toUtf8().size() > limit))
        text.chop(1);
    return text;
}

} // namespace

QString suggestedFileName(const QString &label, const QString &extension) {
    QString suffix = trimDotsAndSpaces(replaceForbidden(extension));
    if (!suffix.isEmpty())
        suffix.prepend(QLatin1Char('.'));
    suffix = fitBytes(suffix, maxNameBytes / 2);

    QString stem = trimDotsAndSpaces(replaceForbidden(label));
    stem = trimDotsAndSpaces(fitBytes(stem, maxNameBytes - suffix.toUtf8().size()));
    if (stem.isEmpty())
        stem = QStringLiteral("untitled");
    if (isReservedOnWindows(stem))
        stem.prepend(replacement);
    return stem + suffix;
}
