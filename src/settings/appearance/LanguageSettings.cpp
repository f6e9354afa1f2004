/*
 * Builds the list of language choices and keeps its marks in step with the stored preference. The
 * constructor builds the rows once and ties the preference's change signal to the same build step,
 * so a row's handler only stores a code and the marks follow from the signal. A rebuild in an
 * unchanged interface language only sets the marks again; in a new one, names, order and rows are
 * all made afresh. Names come from ICU through one helper shared by the language and locale
 * lookups.
 */
#include "settings/appearance/LanguageSettings.h"

#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/StringExtension.h"
#include "model/preferences/LanguagePreference.h"
#include "navigation/AppContext.h"
#include "settings/ChoiceSetting.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsSection.h"

#include <QPointer>
#include <QVBoxLayout>

#include <unicode/uloc.h>

#include <algorithm>
#include <array>

namespace {

constexpr const char *languageCodeProperty = "languageCode";

using DisplayName = int32_t (*)(const char *, const char *, UChar *, int32_t, UErrorCode *);

// ICU's name of `code` in `displayIn`; none when it has only the code itself.
std::optional<QString> displayName(DisplayName lookup, const QString &code,
                                   const QString &displayIn) {
    // Held in named locals because ICU reads them through raw pointers during the call.
    const QByteArray id = code.toLatin1();
    const QByteArray in = displayIn.toLatin1();
    std::array<UChar, 256> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = lookup(id.constData(), in.constData(), buffer.data(),
                                  int32_t(buffer.size()), &status);
    // A name longer than the 256 units of the buffer makes ICU report an overflow failure, so it
    // counts as no name. One of exactly 256 has no terminating zero but still passes, since the
    // string below is made from the length.
    if (U_FAILURE(status) || length <= 0 || length > int32_t(buffer.size()))
        return std::nullopt;
    const QString name = QString::fromUtf16(buffer.data(), length);
    // ICU does not fail when it lacks a name but hands the code back, so the status check above
    // cannot catch this case.
    if (name.compare(code, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return name;
}

} // namespace

LanguageSettings::LanguageSettings(LanguagePreference &preference, QWidget *parent)
    : QWidget(parent), _preference(preference) {
    setObjectName(QStringLiteral("LanguageSettings"));
    _column = SettingsPage::column(this);
    connect(&preference, &Notifier::changed, this, &LanguageSettings::build);
    build();
}

std::optional<QString> LanguageSettings::languageName(const QString &code,
                                                      const QString &interfaceLanguage) {
    return displayName(&uloc_getDisplayLanguage, code, interfaceLanguage);
}

std::optional<QString> LanguageSettings::localeName(const QString &locale,
                                                    const QString &interfaceLanguage) {
    return displayName(&uloc_getDisplayName, locale, interfaceLanguage);
}

QList<LanguageSettings::Entry> LanguageSettings::languages(const QString &interfaceLanguage) {
    QList<Entry> entries;
    for (const QString &code : AppLocalizations::supportedLanguageCodes())
        entries.append(Entry{languageName(code, interfaceLanguage).value_or(code), code});
    // Code unit order puts "Z" (0x5A) before "a" (0x61), and "é" (0xE9) after "z" (0x7A). Equal
    // names keep the order of the supported codes.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return entries;
}

QString LanguageSettings::interfaceLanguage() const {
    // The nearest enclosing scope wins, starting from this widget itself; the application's
    // language is used only when no ancestor is a scope.
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        if (const auto *scope = qobject_cast<const AppLocalizationsScope *>(w))
            return scope->languageCode();
    }
    return AppContext::languageCode();
}

void LanguageSettings::build() {
    const AppLocalizations &texts = AppContext::intlOf(this);
    const QString speaking = interfaceLanguage();
    // A stored code outside the supported ones checks no row.
    const std::optional<QString> selected = _preference.languageCode();
    if (_section && speaking == _builtIn) {
        // The rows read the same: checked in place, so the focused row keeps
        // the focus.
        for (ChoiceSetting *row : _section->findChildren<ChoiceSetting *>()) {
            const QVariant code = row->property(languageCodeProperty);
            // The row without a code is checked when nothing is stored. With "de" stored, only the
            // row whose code is "de" compares equal; an empty `selected` equals no code.
            row->setSelected(code.isNull() ? !selected : selected == code.toString());
        }
        return;
    }
    _builtIn = speaking;
    // Put in ahead of the sorted languages, so it stays first whatever its text is.
    QList<Entry> entries{Entry{texts.useSystemLanguage(), std::nullopt}};
    entries.append(languages(speaking));

    QPointer<LanguagePreference> preference(&_preference);
    QList<QWidget *> rows;
    for (const Entry &entry : std::as_const(entries)) {
        QString subTitle;
        if (!entry.code) {
            const std::optional<QString> system = _preference.systemLocale();
            const std::optional<QString> name =
                system ? localeName(*system, speaking) : std::nullopt;
            if (name)
                subTitle = StringExtension::sentenceCase(*name);
        }
        // The handler below outlives this loop and `entries`, so it captures its own copy of the
        // code.
        const std::optional<QString> code = entry.code;
        auto *row = new ChoiceSetting(StringExtension::sentenceCase(entry.name), subTitle,
                                      code == selected, [preference, code] {
                                          if (preference)
                                              preference->setLanguagePreference(code);
                                      });
        row->setObjectName(QStringLiteral("settings:appearance:locale-") +
                           code.value_or(QStringLiteral("null")));
        // Setting an invalid QVariant leaves the property unset, so the system row reads back as
        // null in the in-place pass above.
        row->setProperty(languageCodeProperty, code ? QVariant(*code) : QVariant());
        rows << row;
    }
    SettingsPage::replace(_column, _section, new SettingsSection(QString(), rows));
}
