#include "model/MessageBuilder.h"

#include "ffi/api/types/SysMessage.h"
#include "l10n/AppLocalizations.h"
#include "model/Clock.h"
#include "model/Detached.h"
#include "model/ServerUrl.h"
#include "model/StringExtension.h"
#include "model/errors/ExceptionMessage.h"
#include "model/user/MessageManager.h"

#include <algorithm>
#include <optional>

QString MessageBuilder::syncErrorKey(const QString &serverUrl) {
    return QStringLiteral("urn:tvm:sync:") + serverUrl;
}

MessageBuilder::MessageBuilder(const Clock &clock, Texts texts)
    : _clock(clock), _texts(std::move(texts)) {}

MessageBuilder &MessageBuilder::instance() {
    static MessageBuilder builder(
        Clock::system(), []() -> const AppLocalizations & { return AppLocalizations::current(); });
    return builder;
}

void MessageBuilder::onMaybeSyncError(MessageManager &messages, const SyncResult &result,
                                      const std::vector<Origin> &servers) const {
    std::vector<Origin> unfailed = servers;
    for (const RemoteResult &remote : result.remotes) {
        const auto *failed = remote.result.as<RemoteResultValue_Err>();
        if (!failed)
            continue;
        std::erase_if(unfailed,
                      [&](const Origin &server) { return server.url == remote.origin.url; });
        detached(syncError(messages, remote.origin, failed->message()),
                 QStringLiteral("write a sync-failure message"));
    }
    for (const Origin &server : unfailed)
        detached(messages.deleteMessage(syncErrorKey(server.url)),
                 QStringLiteral("delete a sync-failure message"));
}

QCoro::Task<void> MessageBuilder::syncError(MessageManager &messages, Origin server,
                                            QString failure) const {
    const AppLocalizations &texts = _texts();
    // A revoked device is told so as a state, not as a failed sync.
    const bool revoked = isDeviceRevoked(failure);
    SysMessage message;
    message.created = now();
    message.title = revoked ? texts.deviceRevokedHere() : texts.msgSyncFailedTitle();
    message.subTitle = serverUrlWithoutPassword(server.url);
    // The catalogue's sentence keeps its own case.
    const std::optional<QString> worded = coreSentenceText(failure.trimmed(), texts);
    message.content =
        worded ? *worded
               : StringExtension::sentenceCase(textWithoutServerPasswords(failure.trimmed()));
    message.priority = 80;
    message.isRead = false;
    message.level = revoked ? SysMessageLevel::warn : SysMessageLevel::error;
    co_await messages.insertMessage(syncErrorKey(server.url), std::move(message));
}

QCoro::Task<void> MessageBuilder::softwareUpdate(MessageManager &messages,
                                                 UpdateStatus status) const {
    if (!status.updateAvailable) {
        co_await messages.deleteMessage(softwareUpdateKey);
        co_return;
    }
    const AppLocalizations &texts = _texts();
    SysMessage message;
    message.created = now();
    message.title = texts.msgSoftwareUpdateTitle();
    message.subTitle = status.version;
    message.content = texts.msgSoftwareUpdateContent();
    message.priority = 100;
    message.isRead = false;
    message.level = SysMessageLevel::info;
    co_await messages.insertMessage(softwareUpdateKey, std::move(message));
}

QCoro::Task<void> MessageBuilder::passwordOffer(MessageManager &messages,
                                                std::optional<QString> device) const {
    if (!device) {
        bool listed = false;
        for (const auto &[key, message] : messages.systemMessages().messages())
            listed = listed || key == passwordOfferKey;
        if (listed)
            co_await messages.deleteMessage(passwordOfferKey);
        co_return;
    }
    const AppLocalizations &texts = _texts();
    SysMessage message;
    message.created = now();
    message.title = texts.passwordOfferTitle(*device);
    message.subTitle = *device;
    message.content = texts.passwordOfferText();
    message.priority = 90;
    message.isRead = false;
    message.level = SysMessageLevel::warn;
    co_await messages.insertMessage(passwordOfferKey, std::move(message));
}

SysMessage MessageBuilder::inLanguage(const QString &key, SysMessage message,
                                      const AppLocalizations &texts) {
    if (key == passwordOfferKey) {
        message.title = texts.passwordOfferTitle(message.subTitle.value_or(QString()));
        message.content = texts.passwordOfferText();
    } else if (key == softwareUpdateKey) {
        message.title = texts.msgSoftwareUpdateTitle();
        message.content = texts.msgSoftwareUpdateContent();
    } else if (key.startsWith(syncErrorKey(QString()))) {
        // Its level tells the two apart; a failure's own text is the
        // server's or the core library's.
        if (message.level == SysMessageLevel::warn) {
            message.title = texts.deviceRevokedHere();
            message.content = texts.deviceRevokedByOther();
        } else {
            message.title = texts.msgSyncFailedTitle();
        }
    }
    return message;
}

QString MessageBuilder::now() const {
    return _clock.now().toUTC().toString(Qt::ISODateWithMs);
}
