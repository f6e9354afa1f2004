/*
 * Turns sync outcomes, update status, password offers and edit conflicts into system messages
 * written through MessageManager, and deletes some of them again under the same key. The key tells
 * what kind a message is, and for a concurrent edit it also carries the ids and the commit that
 * keptVersion reads back. The level carries state too: warn means "not opened yet" under a
 * conflict key and "device revoked" under a sync key. versionSeen and inLanguage depend on both,
 * so a key or level changed where a message is written must be changed there as well.
 */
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
    // An empty URL gives the bare prefix, by which inLanguage recognizes a sync-failure key.
    return QStringLiteral("urn:tvm:sync:") + serverUrl;
}

namespace {
const QString conflictPrefix = QStringLiteral("urn:tvm:conflict:");
const QString undonePrefix = QStringLiteral("urn:tvm:undone:");

QString idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces);
}
} // namespace

QString MessageBuilder::conflictKey(const SyncConflict &conflict) {
    // Without a commit in the key, repeated undone deletions of one secret share a key, while
    // edits that kept different commits get separate ones.
    if (conflict.kind == SyncConflictKind::deleteUndone)
        return undonePrefix + idText(conflict.folderId) + QLatin1Char(':') +
               idText(conflict.secretId);
    return conflictPrefix + idText(conflict.folderId) + QLatin1Char(':') +
           idText(conflict.secretId) + QLatin1Char(':') + conflict.commit;
}

std::optional<MessageBuilder::KeptVersion> MessageBuilder::keptVersion(const QString &key) {
    if (!key.startsWith(conflictPrefix))
        return std::nullopt;
    // Reads back the folder:secret:commit that conflictKey writes. "F:S" gives two parts and
    // "F:S:" gives three with an empty commit; both are refused.
    const QStringList parts = key.mid(conflictPrefix.size()).split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[2].isEmpty())
        return std::nullopt;
    // Text that is no UUID becomes the nil id, which the check below turns away.
    const QUuid folder(parts[0]);
    const QUuid secret(parts[1]);
    if (folder.isNull() || secret.isNull())
        return std::nullopt;
    return KeptVersion{folder, secret, parts[2]};
}

bool MessageBuilder::isUnseenVersion(const QString &key, const SysMessage &message) {
    return keptVersion(key).has_value() && message.level == SysMessageLevel::warn;
}

// The clock is held by reference and must outlive the builder. The texts are a callback, asked
// again for each message, so a language change reaches the next one written.
MessageBuilder::MessageBuilder(const Clock &clock, Texts texts)
    : _clock(clock), _texts(std::move(texts)) {}

MessageBuilder &MessageBuilder::instance() {
    static MessageBuilder builder(
        Clock::system(), []() -> const AppLocalizations & { return AppLocalizations::current(); });
    return builder;
}

void MessageBuilder::onMaybeSyncError(MessageManager &messages, const SyncResult &result,
                                      const std::vector<Origin> &servers) const {
    // With servers A, B and C and a result in which only B failed, B gets a message and those of A
    // and C are deleted.
    std::vector<Origin> unfailed = servers;
    for (const RemoteResult &remote : result.remotes) {
        const auto *failed = remote.result.as<RemoteResultValue_Err>();
        if (!failed)
            continue;
        // Compared by URL because the message key is built from it. A failed server left in the
        // list would have its message written and deleted by two tasks that nobody awaits.
        std::erase_if(unfailed,
                      [&](const Origin &server) { return server.url == remote.origin.url; });
        detached(syncError(messages, remote.origin, failed->message()),
                 QStringLiteral("write a sync-failure message"));
    }
    for (const Origin &server : unfailed)
        detached(messages.deleteMessage(syncErrorKey(server.url)),
                 QStringLiteral("delete a sync-failure message"));
}

// The server and the failure text are taken by value because onMaybeSyncError does not wait for
// this task, which may go on after the loop that supplied them. The manager and this builder must
// still exist when it resumes.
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
    // No update is a reason to delete, so a message from an earlier check does not linger.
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
        // Looks through the listing first, so that a call without a device issues no delete when
        // there is nothing to remove.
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
    // inLanguage rebuilds the title from this subtitle, so it must stay the bare device name.
    message.subTitle = *device;
    message.content = texts.passwordOfferText();
    message.priority = 90;
    message.isRead = false;
    message.level = SysMessageLevel::warn;
    co_await messages.insertMessage(passwordOfferKey, std::move(message));
}

QCoro::Task<void> MessageBuilder::conflict(MessageManager &messages, SyncConflict conflict,
                                           QString secretName) const {
    const AppLocalizations &texts = _texts();
    const bool edits = conflict.kind == SyncConflictKind::concurrentEdit;
    SysMessage message;
    message.created = now();
    message.title = edits ? texts.concurrentEditTitle() : texts.deleteUndoneTitle();
    // Without a name the subtitle stays unset instead of being an empty string.
    if (!secretName.isEmpty())
        message.subTitle = secretName;
    message.content = edits ? texts.concurrentEditContent() : texts.deleteUndoneContent();
    message.priority = 90;
    message.isRead = false;
    // A warning until the person opens the kept version (see isUnseenVersion).
    message.level = edits ? SysMessageLevel::warn : SysMessageLevel::info;
    co_await messages.insertMessage(conflictKey(conflict), std::move(message));
}

QCoro::Task<void> MessageBuilder::versionSeen(MessageManager &messages, QString key) {
    // A copy, because the listed message is const here and the changed one is moved into the
    // write.
    std::optional<SysMessage> found;
    for (const auto &[shownKey, message] : messages.systemMessages().messages())
        if (shownKey == key)
            found = message;
    // Writes nothing when the key is not listed, leads to no kept version, or its message is no
    // longer a warning.
    if (!found || !isUnseenVersion(key, *found))
        co_return;
    found->id.reset();
    found->isRead = true;
    // The lower level is what makes isUnseenVersion answer false from now on; title, content and
    // creation time stay as they were.
    found->level = SysMessageLevel::info;
    co_await messages.insertMessage(key, std::move(*found));
}

// Changes only title and content of its own copy. The level and subtitle are read to choose or
// fill the texts and pass through unchanged.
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
    } else if (key.startsWith(conflictPrefix)) {
        // The prefix alone decides, so a version already opened, now at info level, still reads as
        // a concurrent edit.
        message.title = texts.concurrentEditTitle();
        message.content = texts.concurrentEditContent();
    } else if (key.startsWith(undonePrefix)) {
        message.title = texts.deleteUndoneTitle();
        message.content = texts.deleteUndoneContent();
    }
    return message;
}

QString MessageBuilder::now() const {
    // UTC with milliseconds, as in 2024-05-01T10:00:00.000Z, so stamps compare in time order even
    // as plain text.
    return _clock.now().toUTC().toString(Qt::ISODateWithMs);
}
