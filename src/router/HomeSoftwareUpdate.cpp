/*
 * Asks once, on construction, whether an update exists and fades in a button if one does. check()
 * starts the coroutine runCheck(), which reports a plain yes or no through its callback; that
 * callback records the check, hands the answer to showAvailable() and emits checkFinished().
 * Errors on the way count as no update.
 */
#include "router/HomeSoftwareUpdate.h"

#include "model/AppModel.h"
#include "model/BuildNumber.h"
#include "model/Detached.h"
#include "model/SoftwareUpdate.h"
#include "router/SoftwareUpdateButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>

namespace {

// The arguments are taken by value, so they live in the coroutine across its wait. The callback
// uses the widget through a plain pointer, which is why each call to it is guarded by the
// QPointer.
QCoro::Task<void> runCheck(QPointer<HomeSoftwareUpdate> widget, AppModel *model,
                           std::function<void(bool)> done) {
    QString build;
    try {
        build = model->buildNumber().current();
    } catch (...) {
        // No package information: nothing to compare with, so nothing to show.
    }
    // An unknown build still reports false, so checkFinished() is emitted without a request.
    if (build.isEmpty()) {
        if (widget)
            done(false);
        co_return;
    }
    bool available = false;
    try {
        Result<UpdateStatus> answer = co_await model->softwareUpdate().checkForUpdate(build);
        // An answer that holds an error counts as no update.
        available = answer.hasValue() && answer.value().updateAvailable;
    } catch (...) {
        // A failed check stays silent: the page simply has no button.
    }
    if (widget)
        done(available);
}

} // namespace

HomeSoftwareUpdate::HomeSoftwareUpdate(AppModel &model, QWidget *parent)
    : QWidget(parent), _model(model) {
    setObjectName(QStringLiteral("home-software-update"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _button = new SoftwareUpdateButton(
        [this] { SoftwareUpdateButton::openSoftwareUpdateDialog(this); }, this);
    row->addStretch(1);
    row->addWidget(_button);
    row->addStretch(1);
    _opacity = new QGraphicsOpacityEffect(_button);
    _opacity->setOpacity(0.0);
    _button->setGraphicsEffect(_opacity);
    _button->hide();
    _fade = new QPropertyAnimation(_opacity, "opacity", this);
    _fade->setDuration(fadeMilliseconds);
    // Hides the button only after a fade down to zero; a fade in ends at 1.0 and leaves it
    // visible.
    connect(_fade, &QPropertyAnimation::finished, this, [this] {
        if (_opacity->opacity() <= 0.0)
            _button->hide();
    });
    // Comes last because the coroutine starts at once and may answer before its first wait, when
    // showAvailable() already needs the button, the effect and the animation.
    check();
}

void HomeSoftwareUpdate::check() {
    detached(runCheck(QPointer<HomeSoftwareUpdate>(this), &_model,
                      [this](bool available) {
                          _checked = true;
                          showAvailable(available);
                          emit checkFinished();
                      }),
             QStringLiteral("software update check"));
}

void HomeSoftwareUpdate::showAvailable(bool available) {
    _fade->stop();
    if (available)
        _button->show();
    // Starts from the present opacity, so a fade interrupted at 0.4 goes on from 0.4 without a
    // jump.
    _fade->setStartValue(_opacity->opacity());
    _fade->setEndValue(available ? 1.0 : 0.0);
    _fade->start();
}
