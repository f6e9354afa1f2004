/*
 * Shows a loading indicator, reads the preferences stored for one address in a coroutine, then
 * swaps in either the switches or an error view. The preferences keep the hidden types as texts,
 * so a switch is on when its type's text is absent from that list. Each switch stores its own
 * change through a separate coroutine that does not depend on this widget.
 */
#include "settings/appearance/ShortcutMenuSetting.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/LoadingIndicator.h"
#include "ffi/api/types/SecretType.h"
#include "icons/SecretIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/preferences/ShortcutPreferences.h"
#include "navigation/AppContext.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsSection.h"
#include "settings/SwitchSetting.h"

#include <QVBoxLayout>

namespace {

// Takes its arguments by value so that the coroutine owns them while it is suspended, even if the
// switch that started it is gone.
QCoro::Task<void> showType(QPointer<ShortcutPreferences> preferences, QString address,
                           QString typeText, bool shown) {
    if (preferences)
        co_await preferences->setTypeEnabled(address, typeText, shown);
}

} // namespace

ShortcutMenuSetting::ShortcutMenuSetting(ShortcutPreferences &preferences, QString address,
                                         QWidget *parent)
    : QWidget(parent), _preferences(&preferences), _address(std::move(address)) {
    setObjectName(QStringLiteral("ShortcutMenuSetting"));
    _column = SettingsPage::column(this);
    auto *loading = new LoadingIndicator;
    loading->setObjectName(QStringLiteral("settings:appearance:shortcut-loading"));
    showContent(loading);
    // Started last: a QCoro task runs at once up to its first suspension, so the indicator must
    // already be in place or it could replace a finished result.
    detached(this, load(QPointer<ShortcutMenuSetting>(this)), QStringLiteral("shortcut menu"));
}

QCoro::Task<void> ShortcutMenuSetting::load(QPointer<ShortcutMenuSetting> self) {
    std::exception_ptr failure;
    QStringList hidden;
    try {
        if (!self->_preferences)
            throw TaskCancelled();
        // A local copy, because after the await `self` may be null and its member could not be
        // read.
        QPointer<ShortcutPreferences> preferences = self->_preferences;
        co_await preferences->loadPreferences(self->_address);
        if (!preferences)
            throw TaskCancelled();
        hidden = preferences->hidden();
    } catch (const TaskCancelled &) {
        // Passed on before the catch-all below, so a cancelled load shows no error view and emits
        // no `loaded`.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // The widget may have been destroyed during the await; nothing below may touch it then.
    if (!self)
        co_return;
    if (failure)
        self->showContent(new AsyncSnapshotError(
            failure, AppContext::intlOf(self).shortcutPreferencesLoadError()));
    else
        self->showContent(self->build(hidden));
    emit self->loaded();
}

void ShortcutMenuSetting::showContent(QWidget *content) {
    SettingsPage::replace(_column, _content, content);
}

QWidget *ShortcutMenuSetting::build(const QStringList &hidden) {
    const AppLocalizations &texts = AppContext::intlOf(this);
    QList<QWidget *> rows;
    for (const SecretType kind : ShortcutPreferences::getShortcutKinds()) {
        // The same text is looked up in the hidden list and written back by the switch, so both
        // uses must keep the same conversion.
        const QString typeText = textOf(kind);
        auto *row = new SwitchSetting(SwitchSetting::Options{
            .value = !hidden.contains(typeText),
            .title = SecretTypeAction{.secretType = kind, .shortcut = true}.groupTitle(texts),
            .leading = SecretIcon::codePointFor(SecretTypeConvert::toSecretTypeId(kind)),
            .onChanged =
                [preferences = _preferences, address = _address, typeText](bool shown) {
                    return showType(preferences, address, typeText, shown);
                },
        });
        row->setObjectName(QStringLiteral("settings:appearance:shortcut-") +
                           SecretTypeConvert::toSecretTypeName(kind));
        rows << row;
    }
    return new SettingsSection(texts.secretTypes(), rows);
}
