#include "model/SoftwareUpdate.h"

#include "ffi/api/software_upgrade/SoftwareUpgradeApi.h"
#include "helpers/RegularFile.h"
#include "helpers/StandardDirectories.h"
#include "l10n/AppLocalizations.h"
#include "model/AppRestart.h"
#include "model/Clock.h"
#include "model/Detached.h"
#include "model/InstallerRejected.h"
#include "model/MessageBuilder.h"
#include "model/SoftwareUpdateAccount.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"

#include <QCoro/QCoroFuture>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcUpdate, "tvm.model.update")

constexpr qint64 cacheSeconds = 15 * 60;

// The version becomes part of a file name: nothing but numbers and dots.
bool isPlainVersion(const QString &version) {
    // Anchored as a whole: "$" alone would let a trailing line break through.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,4}(\\.[0-9]{1,4}){1,3}")));
    return pattern.match(version).hasMatch();
}

QString installerExtension(const QString &platform) {
    if (platform == QLatin1String("macos"))
        return QStringLiteral("pkg");
    if (platform == QLatin1String("linux") || platform == QLatin1String("debian"))
        return QStringLiteral("deb");
    if (platform == QLatin1String("windows"))
        return QStringLiteral("msix");
    return {};
}

QCoro::Task<void> awaitRestart(QFuture<void> restart, std::function<void()> relaunch) {
    co_await restart;
    if (relaunch)
        relaunch();
}

} // namespace

SoftwareUpdate::Backend SoftwareUpdate::Backend::system() {
    Backend backend;
    backend.updateCheck = [](const QString &buildNumber, const QString &channel) {
        return tvm::software_upgrade::updateCheck(buildNumber, channel);
    };
    backend.restart = [] { return tvm::software_upgrade::restartWindows(); };
    backend.openFile = [](const QUrl &file) { return QDesktopServices::openUrl(file); };
    backend.relaunch = [] { AppRestart::instance().request(); };
    return backend;
}

SoftwareUpdate::SoftwareUpdate(QObject *parent)
    : SoftwareUpdate(
          Clock::system(), MessageBuilder::instance(), AccountPreferences::instance(),
          []() -> const AppLocalizations & { return AppLocalizations::current(); },
          Backend::system(), parent) {}

SoftwareUpdate::SoftwareUpdate(const Clock &clock, const MessageBuilder &messageBuilder,
                               AccountPreferences &preferences, Texts texts, Backend backend,
                               QObject *parent)
    : Notifier(parent), _clock(clock), _messageBuilder(messageBuilder), _preferences(preferences),
      _texts(std::move(texts)), _backend(std::move(backend)) {}

const std::vector<DownloadChannel> &SoftwareUpdate::availableChannels() {
    static const std::vector<DownloadChannel> channels{
        {QStringLiteral("Beta"), QStringLiteral("beta"), true},
        {QStringLiteral("Stable"), QStringLiteral("stable"), false},
        {QStringLiteral("Canary"), QStringLiteral("canary"), false},
    };
    return channels;
}

QCoro::Task<void> SoftwareUpdate::loadPreferences(QString address) {
    const QPointer<SoftwareUpdate> self(this);
    const std::optional<QString> stored =
        co_await _preferences.getString(address, PreferenceKeys::softwareUpdateChannel());
    if (!self)
        co_return;
    std::optional<DownloadChannel> chosen;
    if (stored) {
        for (const DownloadChannel &channel : availableChannels())
            if (channel.id == *stored)
                chosen = channel;
    }
    if (chosen == _channel)
        co_return;
    _channel = std::move(chosen);
    notifyListeners();
}

QCoro::Task<Result<UpdateStatus>>
SoftwareUpdate::checkForUpdate(QString buildNumber, bool cache,
                               std::shared_ptr<SoftwareUpdateAccount> user) {
    using Answer = Result<UpdateStatus>;
    if (cache && _status && _lastCheck) {
        if (user && user->isSignedIn())
            detached(bringMessageInLine(user, *_status),
                     QStringLiteral("bring the software-update message in line"));
        if (*_lastCheck > _clock.now().addSecs(-cacheSeconds))
            co_return Answer::ofValue(*_status);
    }

    const QPointer<SoftwareUpdate> self(this);
    std::optional<UpdateStatus> answer;
    std::exception_ptr failure;
    try {
        QFuture<UpdateStatus> reply = _backend.updateCheck(buildNumber, channelId());
        UpdateStatus status = co_await reply;
        answer = std::move(status);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(lcUpdate) << "the update check failed";
        co_return Answer::ofError(failure);
    }
    if (!self)
        co_return Answer::ofError(
            std::make_exception_ptr(std::logic_error("the update state went away")));
    // The channel and the message belong to the account that asked; another
    // account may be signed in by now.
    if (user && !user->isSignedIn())
        co_return Answer::ofError(std::make_exception_ptr(
            std::runtime_error("the account signed out before the update check answered")));
    if (user)
        detached(bringMessageInLine(user, *answer),
                 QStringLiteral("bring the software-update message in line"));
    _status = *answer;
    _lastCheck = _clock.now();
    notifyListeners();
    co_return Answer::ofValue(*answer);
}

QString SoftwareUpdate::installerTargetFileName(const UpdateStatus &status) const {
    const QString extension = installerExtension(status.platform);
    if (extension.isEmpty())
        throw std::runtime_error(_texts().softwareUpdateInstallerNotSupported().toStdString());
    if (!isPlainVersion(status.version))
        throw InstallerRejected(QStringLiteral("the update's version is not a version number"));
    return QStringLiteral("tolvenmarrisca-%1.%2").arg(status.version, extension);
}

QString SoftwareUpdate::downloadInstallerFile(const UpdateStatus &status) const {
    return downloadsDirectory() + QLatin1Char('/') + installerTargetFileName(status);
}

qint64 SoftwareUpdate::openInstaller(const QString &file) const {
    QString path;
    try {
        path = resolveRegularFile(file).resolvedPath;
    } catch (const std::exception &) {
        qCWarning(lcUpdate) << "the installer is not a regular file";
        return 1;
    }
    if (!_backend.openFile(QUrl::fromLocalFile(path))) {
        qCWarning(lcUpdate) << "the installer could not be opened";
        return 1;
    }
    return 0;
}

void SoftwareUpdate::restartApp() {
    detached(awaitRestart(_backend.restart(), _backend.relaunch),
             QStringLiteral("restart the application"));
}

QCoro::Task<void> SoftwareUpdate::bringMessageInLine(std::shared_ptr<SoftwareUpdateAccount> user,
                                                     UpdateStatus status) const {
    std::exception_ptr failure;
    try {
        co_await _messageBuilder.softwareUpdate(user->messages(), std::move(status));
    } catch (...) {
        failure = std::current_exception();
    }
    // A write cut short by a sign-out is no failure of the application.
    if (failure && user->isSignedIn())
        std::rethrow_exception(failure);
}

QString SoftwareUpdate::channelId() const {
    return _channel ? _channel->id : availableChannels().front().id;
}
