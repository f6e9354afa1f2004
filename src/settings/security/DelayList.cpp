/*
 * Shows one row per delay and applies the chosen one through the functions in the options. A click
 * starts choose(), which awaits the change and then has build() replace the whole section, so the
 * checked row comes from current() and is not tracked here.
 */
#include "settings/security/DelayList.h"

#include "model/Detached.h"
#include "navigation/AppContext.h"
#include "settings/ChoiceSetting.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsSection.h"

#include <QVBoxLayout>

DelayList::DelayList(const QString &sectionTitle, Options options, QWidget *parent)
    : QWidget(parent), _sectionTitle(sectionTitle), _options(std::move(options)) {
    _column = SettingsPage::column(this);
    build();
}

void DelayList::build() {
    const int64_t current = _options.current();
    const AppLocalizations &texts = AppContext::intlOf(this);
    QList<QWidget *> rows;
    QPointer<DelayList> self(this);
    for (const int64_t value : std::as_const(_options.values)) {
        // With two equal values in the list, both rows would be checked and share an object name.
        auto *tile = new ChoiceSetting(_options.title(texts, value), QString(), value == current,
                                       [self, value] {
                                           if (self)
                                               detached(self.data(), choose(self, value),
                                                        QStringLiteral("change a delay"));
                                       });
        tile->setObjectName(_options.keyPrefix + QString::number(value));
        rows << tile;
    }
    SettingsPage::replace(_column, _section, new SettingsSection(_sectionTitle, rows));
}

QCoro::Task<void> DelayList::choose(QPointer<DelayList> self, int64_t value) {
    if (!self || value == self->_options.current())
        co_return;
    // Copied into the coroutine, since the page and its options may be destroyed while the change
    // is awaited.
    const auto change = self->_options.change;
    co_await change(value);
    if (!self)
        co_return;
    // Recorded only after the change succeeded; an exception from it leaves the rows and this
    // value as they were.
    self->_lastChosen = value;
    self->build();
    emit self->chosen(value);
}
