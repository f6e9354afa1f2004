#include "l10n/AppLocalizationsScope.h"

#include "l10n/ActiveCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsDelegate.h"
#include "l10n/LanguageResolution.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

QPointer<AppLocalizationsScope> &activeScope() {
    static QPointer<AppLocalizationsScope> scope;
    return scope;
}

// The toolkit's own texts (its file dialog, its standard buttons and menus)
// in the interface language, where the system has the toolkit's catalogue
// for it; English otherwise.
void useToolkitTexts(const QLocale &locale) {
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
}

std::optional<QString> canonical(const std::optional<QString> &language) {
    if (!language || language->isEmpty())
        return std::nullopt;
    return canonicalLanguageCode(*language);
}

} // namespace

AppLocalizationsScope::AppLocalizationsScope(const std::optional<QString> &chosenLanguage,
                                             ContentBuilder buildContent,
                                             const QStringList &systemLocales, QWidget *parent)
    : QWidget(parent), _buildContent(std::move(buildContent)), _systemLocales(systemLocales),
      _chosenLanguage(canonical(chosenLanguage)), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    load();
}

AppLocalizationsScope::~AppLocalizationsScope() {
    if (activeScope() == this)
        activeScope() = nullptr;
    ActiveCatalogue::release(this);
    // The content may still ask for the catalogue while it is torn down, so it goes
    // before the catalogue does.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

const AppLocalizations &AppLocalizations::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *scope = qobject_cast<const AppLocalizationsScope *>(w))
            return scope->localizations();
    }
    throw std::logic_error("AppLocalizations::of: no AppLocalizationsScope above the widget");
}

AppLocalizationsScope *AppLocalizationsScope::active() {
    return activeScope();
}

void AppLocalizationsScope::setChosenLanguage(const std::optional<QString> &chosenLanguage) {
    const std::optional<QString> chosen = canonical(chosenLanguage);
    if (chosen == _chosenLanguage)
        return;
    _chosenLanguage = chosen;
    load();
}

void AppLocalizationsScope::load() {
    _languageCode = resolveInterfaceLanguage(_chosenLanguage, _systemLocales);
    const std::shared_ptr<const AppLocalizations> previous = _localizations;
    _localizations = AppLocalizationsDelegate().load(_languageCode);
    activeScope() = this;
    ActiveCatalogue::claim(this, _localizations);

    const QLocale locale(_languageCode);
    QLocale::setDefault(locale);
    QGuiApplication::setLayoutDirection(locale.textDirection());
    useToolkitTexts(locale);

    if (QWidget *old = _content) {
        // The change may come from a slot inside the old content, so it goes later; its
        // catalogue stays alive until then for any widget that still holds it.
        old->hide();
        _layout->removeWidget(old);
        connect(old, &QObject::destroyed, old, [previous] {});
        old->deleteLater();
    }
    if (_buildContent) {
        _content = _buildContent(this);
        if (_content)
            _layout->addWidget(_content);
    }
}
