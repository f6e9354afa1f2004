#pragma once

#include "ffi/api/types/UpdateStatus.h"
#include "model/DownloadChannel.h"
#include "model/Notifier.h"
#include "model/Result.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccountPreferences;
class AppLocalizations;
class Clock;
class MessageBuilder;
class SoftwareUpdateAccount;

// Whether the maker published a newer build on the chosen channel: the last
// answer of the core library's update check, reused for 15 minutes when the
// caller allows it, and the installer's file name and place. Lives for the
// whole process; sign-out keeps the answer, the next sign-in reloads only
// the channel. The installer itself is fetched and checked by
// InstallerDownloader.
class SoftwareUpdate : public Notifier {
    Q_OBJECT
public:
    using Texts = std::function<const AppLocalizations &()>;

    // The core library's calls and the desktop's file opener; tests replace them.
    struct Backend {
        std::function<QFuture<UpdateStatus>(const QString &buildNumber, const QString &channel)>
            updateCheck;
        // The core library's part of a restart (call 36), awaited before
        // the application restarts itself.
        std::function<QFuture<void>()> restart;
        // Opens the file with the program that the desktop registered for
        // it; false when that could not be started.
        std::function<bool(const QUrl &file)> openFile;
        // Quits cleanly and starts the application again (AppRestart).
        std::function<void()> relaunch;

        // The core library's calls and QDesktopServices.
        static Backend system();
    };

    // Over the system clock, the current catalogue, the application's
    // message builder and preferences, and the system backend.
    explicit SoftwareUpdate(QObject *parent = nullptr);
    SoftwareUpdate(const Clock &clock, const MessageBuilder &messageBuilder,
                   AccountPreferences &preferences, Texts texts, Backend backend,
                   QObject *parent = nullptr);

    // Beta (the default), Stable and Canary, in this order.
    static const std::vector<DownloadChannel> &availableChannels();

    // None means the default channel.
    const std::optional<DownloadChannel> &channel() const { return _channel; }
    const std::optional<UpdateStatus> &status() const { return _status; }
    const std::optional<QDateTime> &lastCheck() const { return _lastCheck; }

    // Takes the channel from the account's "software-update.channel"
    // preference; none when it is absent or names no channel. Read failures
    // propagate and keep the channel.
    QCoro::Task<void> loadPreferences(QString address);

    // Asks the core library whether a newer build exists for buildNumber on
    // the channel. With cache, an answer younger than 15 minutes is reused.
    // With a user, the account's update message is brought in line with the
    // answer (not awaited). A failed check is an error result and keeps the
    // last answer. When the user signed out while the check ran, its answer
    // is dropped: it is neither kept nor written, and the result is an error.
    QCoro::Task<Result<UpdateStatus>>
    checkForUpdate(QString buildNumber, bool cache = true,
                   std::shared_ptr<SoftwareUpdateAccount> user = {});

    // "tolvenmarrisca-<version>.<pkg|deb|msix>" for the update's platform.
    // Fails with the catalogue's softwareUpdateInstallerNotSupported for a
    // platform without installer, and with InstallerRejected for a version
    // that is not one to four dot-separated numbers (which could otherwise
    // lead the name out of its folder).
    QString installerTargetFileName(const UpdateStatus &status) const;

    // Where the installer goes: the downloads directory (or the temporary
    // one) and installerTargetFileName. Nothing is downloaded here.
    QString downloadInstallerFile(const UpdateStatus &status) const;

    // Opens the installer with the program the desktop registered for it, no
    // command shell involved. Answers 0 when that started, 1 when it could
    // not (a path that is not a regular file included).
    qint64 openInstaller(const QString &file) const;

    // Restarts the application (after an update, or from the error page):
    // the core library's part first, then a clean quit and the same
    // executable started again; not awaited, a failure goes to the error
    // handler.
    void restartApp();

private:
    QCoro::Task<void> bringMessageInLine(std::shared_ptr<SoftwareUpdateAccount> user,
                                         UpdateStatus status) const;
    QString channelId() const;

    const Clock &_clock;
    const MessageBuilder &_messageBuilder;
    AccountPreferences &_preferences;
    Texts _texts;
    Backend _backend;
    std::optional<DownloadChannel> _channel;
    std::optional<UpdateStatus> _status;
    std::optional<QDateTime> _lastCheck;
};
