/*
 * Finds the router, texts and model by starting at the main navigator. The navigator is looked up
 * again on each call, not kept here, so a newly built one is picked up at once.
 * requireMainNavigator() turns a missing one into std::logic_error; canPop(), intlOf() and
 * isRtlLanguage() do without it.
 */
#include "navigation/AppContext.h"

#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"

#include <QLocale>

#include <stdexcept>

namespace {

RootNavigator &requireMainNavigator() {
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator)
        throw std::logic_error("the main navigator is not built yet");
    return *navigator;
}

const AppLocalizationsScope *scopeAbove(const QWidget *widget) {
    // Starts at the widget itself, so a scope passed in is its own answer; null gives null.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *scope = qobject_cast<const AppLocalizationsScope *>(w))
            return scope;
    }
    return nullptr;
}

} // namespace

void AppContext::go(const QString &location) {
    router().go(location);
}

bool AppContext::pop(const std::any &result) {
    return requireMainNavigator().pop(result);
}

bool AppContext::canPop() {
    const RootNavigator *navigator = RootNavigator::main();
    return navigator && navigator->canPop();
}

Router &AppContext::router() {
    return requireMainNavigator().router();
}

QWidget *AppContext::currentContext() {
    return &requireMainNavigator();
}

QString AppContext::location() {
    return router().location();
}

void AppContext::refresh() {
    router().refresh();
}

const AppLocalizations &AppContext::intl() {
    return AppLocalizations::of(&requireMainNavigator());
}

const AppLocalizations &AppContext::intlOf(const QWidget *widget) {
    // The scope is looked for first, so that of() is asked only for a widget that has one.
    if (scopeAbove(widget))
        return AppLocalizations::of(widget);
    return AppLocalizations::current();
}

QString AppContext::languageCode() {
    if (const AppLocalizationsScope *scope = scopeAbove(&requireMainNavigator()))
        return scope->languageCode();
    // Outside a scope Qt's default locale decides: "de_AT" is cut at the underscore to "de".
    return QLocale().name().section(u'_', 0, 0);
}

bool AppContext::isRtl() {
    return isRtlLanguage(languageCode());
}

bool AppContext::isRtlLanguage(const QString &languageCode) {
    const QLocale locale(languageCode);
    // QLocale falls back to the C locale for a code it does not know, which counts as left to
    // right here.
    return locale.language() != QLocale::C && locale.textDirection() == Qt::RightToLeft;
}

User *AppContext::user() {
    return model().user();
}

AppModel &AppContext::model() {
    AppModel *model = AppModelScope::of(&requireMainNavigator());
    if (!model)
        throw std::logic_error("the main navigator stands outside the application model's scope");
    return *model;
}
