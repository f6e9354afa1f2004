/*
 * Runs one update check from the constructor and fades a button in when the answer is positive.
 * runCheck is a detached coroutine that reports through a callback, which marks the check as done,
 * starts the fade and emits checkFinished. The button starts hidden at opacity zero.
 */
#include "onboarding/HomeSoftwareUpdate.h"

#include "controls/SoftwareUpdateButton.h"
#include "model/Detached.h"
#include "model/SoftwareUpdate.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>

namespace {

QCoro::Task<void> runCheck(QPointer<HomeSoftwareUpdate> widget, SoftwareUpdate *update,
                           QString build, std::function<void(bool)> done) {
    if (build.isEmpty()) {
        if (widget)
            done(false);
        co_return;
    }
    bool available = false;
    try {
        Result<UpdateStatus> answer = co_await update->checkForUpdate(build);
        // An answer without a value counts as no update.
        available = answer.hasValue() && answer.value().updateAvailable;
    } catch (...) {
        // A failed check stays silent: the page simply has no button.
    }
    // The callback uses the widget's bare this, so it may run only if the widget outlived the
    // wait.
    if (widget)
        done(available);
}

} // namespace

HomeSoftwareUpdate::HomeSoftwareUpdate(SoftwareUpdate &update, QString buildNumber, QWidget *parent)
    : QWidget(parent), _update(update), _buildNumber(std::move(buildNumber)) {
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
    connect(_fade, &QPropertyAnimation::finished, this, [this] {
        if (_opacity->opacity() <= 0.0)
            _button->hide();
    });
    // Comes last because the callback needs the button and the fade. With an empty build number
    // the coroutine never suspends, so checkFinished is emitted before the constructor returns;
    // checked() still tells the result.
    check();
}

void HomeSoftwareUpdate::check() {
    detached(runCheck(QPointer<HomeSoftwareUpdate>(this), &_update, _buildNumber,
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
    // Starting from the current opacity avoids a jump: a fade stopped at 0.4 goes on from 0.4. A
    // negative answer on a new page runs from 0 to 0 and ends hidden.
    _fade->setStartValue(_opacity->opacity());
    _fade->setEndValue(available ? 1.0 : 0.0);
    _fade->start();
}
