#include "l10n/AppLocalizations.h"

#include "l10n/ActiveCatalogue.h"
#include "l10n/AppLocalizationsLanguages.h"
#include "l10n/CatalogueText.h"

#include <stdexcept>

AppLocalizations::~AppLocalizations() = default;

// AppLocalizations::of walks widgets: it is defined beside AppLocalizationsScope,
// with the model's widget side, so that the catalogue links no widgets.

const AppLocalizations &AppLocalizations::current() {
    const AppLocalizations *catalogue = ActiveCatalogue::get();
    if (!catalogue)
        throw std::logic_error("AppLocalizations::current: no catalogue has been loaded");
    return *catalogue;
}

const QStringList &AppLocalizations::supportedLanguageCodes() {
    static const QStringList codes = [] {
        QStringList list;
        for (const AppLocalizationsLanguage &language : appLocalizationsLanguages())
            list.append(language.code.toString());
        return list;
    }();
    return codes;
}

QString AppLocalizations::plainText(int index) const {
    const CatalogueText &t = _texts[index];
    return QString::fromRawData(reinterpret_cast<const QChar *>(t.text), t.length);
}

QString AppLocalizations::formatted(int index, std::initializer_list<QStringView> values,
                                    quint32 isolated) const {
    // Templates hold {n} for the n-th value and no other brace (the generator sees to
    // that). One pass over the template, so an inserted value is never read again.
    // An isolated value (an address, say) is laid out on its own, in the direction of
    // its first letter: "http://host/" keeps its "/" at its end in a right-to-left
    // sentence, and neither it nor the sentence takes the other's punctuation.
    constexpr char16_t firstStrongIsolate = u'\u2068';
    constexpr char16_t popDirectionalIsolate = u'\u2069';
    const CatalogueText &t = _texts[index];
    const QStringView pattern(t.text, t.length);
    qsizetype size = pattern.size();
    for (QStringView value : values)
        size += value.size() + 2;
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        if (open < 0) {
            result.append(pattern.sliced(i));
            break;
        }
        result.append(pattern.sliced(i, open - i));
        const qsizetype close = pattern.indexOf(u'}', open);
        const qsizetype position = pattern.sliced(open + 1, close - open - 1).toLongLong();
        Q_ASSERT(close > open && position < qsizetype(values.size()));
        const bool isolate = (isolated >> position) & 1u;
        if (isolate)
            result.append(QChar(firstStrongIsolate));
        result.append(values.begin()[position]);
        if (isolate)
            result.append(QChar(popDirectionalIsolate));
        i = close + 1;
    }
    return result;
}
