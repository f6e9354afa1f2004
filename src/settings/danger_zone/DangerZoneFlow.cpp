/*
 * Runs the step-by-step part of an account-wide change: it shows one view at a time and swaps it
 * when the state of the subclass leads to another step. A step's callback sets a flag in the
 * subclass and then calls refresh(), which asks currentStep() for the step and buildStep() for its
 * view. The step helpers wire that order in, so a subclass only supplies what happens on
 * completion. Notifications of the user go through the same refresh().
 */
#include "settings/danger_zone/DangerZoneFlow.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/MessageBuilder.h"
#include "model/preferences/AuthPreferences.h"
#include "model/user/User.h"
#include "settings/danger_zone/ConfirmDangerZoneChange.h"
#include "settings/danger_zone/ConfirmPresence.h"
#include "settings/danger_zone/TryDangerZoneChange.h"

#include <QVBoxLayout>

// Builds no view yet: refresh() calls currentStep() and buildStep(), which are pure virtual here
// and must not be reached from this constructor.
DangerZoneFlow::DangerZoneFlow(DangerZoneContext context, QWidget *parent)
    : QWidget(parent), _context(std::move(context)), _banner(this) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    // A notification of the account (a sync, a rename) refreshes the flow;
    // the step shown stays as it is.
    if (_context.user)
        connect(_context.user.data(), &Notifier::changed, this, &DangerZoneFlow::refresh);
}

// Does nothing once the user is gone, so buildStep() and the helpers it calls may use user()
// without a check.
void DangerZoneFlow::refresh() {
    if (!_context.user)
        return;
    const int step = currentStep();
    // _shownStep starts at -1, so a first step numbered 0 counts as a change and gets built.
    if (step == _shownStep && _view)
        return;
    // A banner message belongs to the step that raised it and goes with it; a refresh that stays
    // on the step returns above and keeps the message.
    _banner.remove();
    if (_view) {
        // Hidden at once so that two views never show together, but deleted later, because this
        // call may come from a callback of that same view.
        _view->hide();
        _view->deleteLater();
    }
    _shownStep = step;
    _view = buildStep(step);
    _column->addWidget(_view);
}

QWidget *DangerZoneFlow::presenceStep(const QString &text,
                                      std::function<void(const QString &)> then) {
    return new ConfirmPresence({.text = text,
                                .onVerified =
                                    [this, then = std::move(then)](const QString &password) {
                                        // The flag must be set before the refresh: the other way
                                        // round, refresh() would still find the old step and
                                        // return.
                                        then(password);
                                        refresh();
                                    },
                                .user = &user(),
                                .banner = banner()});
}

ConfirmDangerZoneChange *DangerZoneFlow::confirmStep(const QString &nextLabel,
                                                     std::function<void()> then, QWidget *extra,
                                                     bool canProceed) {
    return new ConfirmDangerZoneChange({.nextLabel = nextLabel,
                                        .onNext =
                                            [this, then = std::move(then)] {
                                                // Same order as in presenceStep(): first the flag,
                                                // then the refresh that reads it.
                                                then();
                                                refresh();
                                            },
                                        .extra = extra,
                                        .canProceed = canProceed,
                                        .user = &user(),
                                        .fileDialogs = _context.fileDialogs,
                                        .banner = banner()});
}

// Needs a model in the context, as the lock is taken from it. Unlike the other steps it passes no
// callback that refreshes the flow.
QWidget *DangerZoneFlow::changeStep(DangerZoneTask task, const QString &runningText,
                                    const QString &doneText) {
    return new TryDangerZoneChange({.task = std::move(task),
                                    .runningText = runningText,
                                    .doneText = doneText,
                                    .user = &user(),
                                    .lock = &_context.model->authPreferences().autoLock()});
}

// Accepts a null `extra`: without unseen versions null is returned, with them the box holds the
// warning alone.
QWidget *DangerZoneFlow::withUnseenVersionsWarning(QWidget *extra) {
    bool unseen = false;
    if (_context.user)
        for (const auto &[key, message] : user().messages().systemMessages().messages())
            unseen = unseen || MessageBuilder::isUnseenVersion(key, message);
    if (!unseen)
        return extra;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *warning = new Alert(controlCatalogue(this).unseenVersionsWarning(), AlertKind::warn);
    warning->setObjectName(QStringLiteral("danger-zone:unseen-versions"));
    column->addWidget(warning);
    if (extra)
        column->addWidget(extra);
    return box;
}
