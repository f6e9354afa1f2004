#include "model/StringExtension.h"

#include "model/TextHelpers.h"

#include <QTextBoundaryFinder>

namespace {

qsizetype firstGraphemeLength(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? end : text.size();
}

} // namespace

QString StringExtension::upperCaseFirst(const QString &text) {
    if (text.isEmpty())
        return text;
    const qsizetype first = firstGraphemeLength(text);
    return text.left(first).toUpper() + text.mid(first);
}

QString StringExtension::lowerCaseFirst(const QString &text) {
    if (text.isEmpty())
        return text;
    const qsizetype first = firstGraphemeLength(text);
    return text.left(first).toLower() + text.mid(first);
}

QString StringExtension::sentenceCase(const QString &text) {
    return upperCaseFirst(text.toLower());
}

QString StringExtension::shortName(const QString &text) {
    return text.size() >= 9 ? leftUnits(text, 8) : text;
}
