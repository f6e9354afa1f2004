/*
 * Shows which devices still have to move to renewed keys, and which sent refused records. The
 * constructor and each finished sync start load, which reads the progress from the user model and
 * passes it to showProgress to rebuild the lines. Two flags keep the readings from overlapping:
 * _loading marks one under way, and _again asks for one more after it.
 */
#include "settings/account/devices/KeyRenewalNotice.h"

#include "controls/Alert.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "settings/account/devices/DeviceTexts.h"
#include "settings/account/devices/ManageDevice.h"

#include <QLocale>
#include <QStringList>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

QString titleOf(const TrustedDevice &device) {
    return DeviceTexts::of(ParsedDevice::parse(device.deviceInfo).info, device.publicId).title;
}

} // namespace

KeyRenewalNotice::KeyRenewalNotice(User &user, std::optional<QString> device, QWidget *parent)
    : QWidget(parent), _user(&user), _device(std::move(device)) {
    setObjectName(QStringLiteral("renewal:notice"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    setVisible(false);
    inBackground(this, load(this), QStringLiteral("read the key renewal progress"));
    // A sync may have read the devices' new records.
    connect(&user, &User::syncFinished, this, [this] {
        // However many syncs finish during one reading, they lead to a single further reading,
        // since the flag only records that something may have changed.
        if (_loading) {
            _again = true;
            return;
        }
        inBackground(this, load(this), QStringLiteral("read the key renewal progress"));
    });
}

QString KeyRenewalNotice::pendingKey(const QString &publicId) {
    return QStringLiteral("renewal:pending:") + publicId;
}

QString KeyRenewalNotice::refusedKey(const QString &publicId) {
    return QStringLiteral("renewal:refused:") + publicId;
}

QCoro::Task<void> KeyRenewalNotice::load(QPointer<KeyRenewalNotice> self) {
    if (!self || !self->_user)
        co_return;
    self->_loading = true;
    QCoro::Task<KeyRenewalProgress> reading = self->_user->keyRenewalProgress();
    std::optional<KeyRenewalProgress> progress;
    std::exception_ptr failure;
    try {
        progress = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->_user)
        co_return;
    // Must be reset before the follow-up below starts, because that reading sets it again for
    // itself.
    self->_loading = false;
    if (progress) {
        self->showProgress(*progress);
        self->_loaded = true;
    }
    // The flag is cleared as it is read, so the follow-up starts with none pending. This also runs
    // after a failed reading, so a sync that finished meanwhile is not lost.
    if (std::exchange(self->_again, false))
        inBackground(self, load(self), QStringLiteral("read the key renewal progress"));
    // Passed on last, once the state is settled; lines from an earlier reading stay on show.
    if (failure)
        std::rethrow_exception(failure);
}

void KeyRenewalNotice::showProgress(const KeyRenewalProgress &progress) {
    // Labels hold no focus: the lines are made anew with every reading.
    while (QLayoutItem *item = _column->takeAt(0)) {
        // Taking the item out of the layout does not remove its widget. It is hidden at once
        // because deleteLater waits for the event loop, and the old line would show beside the new
        // ones until then.
        if (QWidget *line = item->widget()) {
            line->hide();
            line->deleteLater();
        }
        delete item;
    }
    QStringList revoked;
    for (const TrustedDevice &device : progress.revoked)
        revoked << titleOf(device);
    // Nothing to name when no revocation led to the renewal.
    if (revoked.isEmpty()) {
        setVisible(false);
        return;
    }
    const QString revokedNames = QLocale().createSeparatedList(revoked);
    const AppLocalizations &texts = AppContext::intlOf(this);
    bool any = false;
    // Going through the user model's list gives the lines its order and leaves out a device that
    // is in the progress but no longer listed.
    for (const TrustedDevice &device : _user->devices().list()) {
        if (_device && device.publicId != *_device)
            continue;
        for (const DeviceKeyRenewal &renewal : progress.devices) {
            if (renewal.publicId != device.publicId)
                continue;
            const QString name = titleOf(device);
            // The two checks are independent: a device not yet moved with 2 refused records gets
            // both lines, a moved one with 2 gets only the error, and a moved one with 0 gets
            // none.
            if (!renewal.moved) {
                auto *line =
                    new Alert(texts.keyRenewalPending(name, revokedNames), AlertKind::info);
                line->setObjectName(pendingKey(device.publicId));
                _column->addWidget(line);
                any = true;
            }
            if (renewal.refusedRecords > 0) {
                auto *line =
                    new Alert(texts.keyRenewalRefused(name, revokedNames), AlertKind::error);
                line->setObjectName(refusedKey(device.publicId));
                _column->addWidget(line);
                any = true;
            }
        }
    }
    setVisible(any);
}
