#include "settings/danger_zone/TryDangerZoneChange.h"

#include "controls/Alert.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/ControlCatalogue.h"
#include "controls/LoadingIndicator.h"
#include "controls/ServerCheckDisplay.h"
#include "forms/FormNavigation.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "navigation/DialogRoute.h"
#include "settings/danger_zone/CurrentAccountInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

TryDangerZoneChange::TryDangerZoneChange(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("try-change"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);
    if (_options.user)
        column->addWidget(new CurrentAccountInfo(*_options.user));
    auto *progress = new QWidget;
    _progress = new QVBoxLayout(progress);
    _progress->setContentsMargins(0, 0, 0, 0);
    _progress->setSpacing(16);
    column->addWidget(progress);
    present(DangerZoneChange::State::running, nullptr, std::nullopt);

    // Started here, once: the step is made once per flow.
    auto *change = new DangerZoneChange(std::move(_options.task), _options.lock);
    change->setWatcher(this);
    change->setDoneText(_options.doneText);
    QPointer<DangerZoneChange> watched(change);
    connect(change, &DangerZoneChange::finished, this, [this, watched] {
        if (watched && !watched->followsUp())
            present(watched->state(), watched->error(), watched->warning());
    });
    change->start();
}

void TryDangerZoneChange::present(DangerZoneChange::State state, std::exception_ptr error,
                                  std::optional<QString> warning) {
    _state = state;
    while (QLayoutItem *item = _progress->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    const AppLocalizations &texts = controlCatalogue(this);
    switch (state) {
    case DangerZoneChange::State::running: {
        auto *running = new LoadingIndicator(_options.runningText);
        running->setObjectName(QStringLiteral("change:running"));
        _progress->addWidget(running, 0, Qt::AlignLeading);
        return;
    }
    case DangerZoneChange::State::failed: {
        auto *failed = new AsyncSnapshotError(error);
        failed->setObjectName(QStringLiteral("change:failed"));
        _progress->addWidget(failed);
        return;
    }
    case DangerZoneChange::State::done:
        break;
    }
    QWidget *done = checkLine(_options.doneText, QStringLiteral("change:done"));
    done->findChild<QLabel *>()->setObjectName(QStringLiteral("change:done-text"));
    _progress->addWidget(done);
    if (warning) {
        auto *alert = new Alert(*warning, AlertKind::warn);
        alert->setObjectName(QStringLiteral("change:warning"));
        _progress->addWidget(alert);
    }
    FormNavigation::Options navigation;
    navigation.nextLabel = texts.done();
    QPointer<TryDangerZoneChange> self(this);
    navigation.onNext = [self] {
        if (self)
            DialogRoute::closeFrom(self);
    };
    _progress->addWidget(new FormNavigation(std::move(navigation)));
}

QWidget *TryDangerZoneChange::checkLine(const QString &text, const QString &key) {
    auto *row = new QWidget;
    row->setObjectName(key);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *mark = new GlyphIcon(ServerCheckDisplay::okGlyph);
    mark->setColor(QColor::fromRgba(ServerCheckDisplay::okColor));
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    line->addWidget(mark);
    line->addWidget(label, 1);
    return row;
}
