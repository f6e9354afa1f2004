#include "settings/security/DelayList.h"

#include "colors/ThemeColors.h"
#include "controls/PagePadding.h"
#include "model/Detached.h"
#include "navigation/AppContext.h"
#include "settings/ActionSetting.h"
#include "settings/SettingsSection.h"

#include <QVBoxLayout>

namespace {
constexpr char32_t checkGlyph = 0xE5CA;
} // namespace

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
        const bool selected = value == current;
        ActionSetting::Options row{
            .title = _options.title(texts, value),
            .onTap =
                [self, value] {
                    if (self)
                        detached(self.data(), choose(self, value),
                                 QStringLiteral("change a delay"));
                },
        };
        if (selected) {
            row.trailing = checkGlyph;
            row.tileColor = ThemeColors::current().surface3();
        }
        auto *tile = new ActionSetting(std::move(row));
        tile->setObjectName(_options.keyPrefix + QString::number(value));
        tile->setProperty("selected", selected);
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
