#include "settings/security/DelayList.h"

#include "controls/PagePadding.h"
#include "model/Detached.h"
#include "navigation/AppContext.h"
#include "settings/ChoiceSetting.h"
#include "settings/SettingsSection.h"

#include <QVBoxLayout>

DelayList::DelayList(const QString &sectionTitle, Options options, QWidget *parent)
    : QWidget(parent), _sectionTitle(sectionTitle), _options(std::move(options)) {
    auto *inner = new QWidget;
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(inner));
    layout->addStretch(1);
    build();
}

void DelayList::build() {
    const int64_t current = _options.current();
    const AppLocalizations &texts = AppContext::intlOf(this);
    QList<QWidget *> rows;
    QPointer<DelayList> self(this);
    for (const int64_t value : std::as_const(_options.values)) {
        auto *tile = new ChoiceSetting(_options.title(texts, value), QString(), value == current,
                                       [self, value] {
                                           if (self)
                                               detached(self.data(), choose(self, value),
                                                        QStringLiteral("change a delay"));
                                       });
        tile->setObjectName(_options.keyPrefix + QString::number(value));
        rows << tile;
    }
    // The rows may be in the middle of their own click.
    if (_section) {
        _section->hide();
        _section->setParent(nullptr);
        _section->deleteLater();
    }
    _section = new SettingsSection(_sectionTitle, rows);
    _column->addWidget(_section);
}

QCoro::Task<void> DelayList::choose(QPointer<DelayList> self, int64_t value) {
    if (!self || value == self->_options.current())
        co_return;
    const auto change = self->_options.change;
    co_await change(value);
    if (!self)
        co_return;
    self->_lastChosen = value;
    self->build();
    emit self->chosen(value);
}
