// System messages and their count stream, the streams that stay silent
// until sign-out, and the audit log, through their calls.
#include "CoreCallTest.h"

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/api/types/SysMessage.h"
#include "ffi/api/types/SysMessageCount.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace accounttest::test_message_calls {
namespace {

// Each message gets the same creation time, and the id is left for the core to fill in.
SysMessage message(const QString &title, SysMessageLevel level, uint64_t priority) {
    return SysMessage{.created = QStringLiteral("2024-05-01T10:00:00Z"),
                      .title = title,
                      .priority = priority,
                      .level = level};
}

class MessageCalls : public CoreCallTest {
protected:
    // Hands back the raw reply, so that a test can check a refusal's text as well as a success.
    Message insert(const QString &key, const SysMessage &m) {
        return call(81, [&](WireWriter &w) {
            w.writeText(key);
            tvm::wire::write(w, m);
        });
    }

    // The next event of the count stream.
    SysMessageCount nextCount(int64_t sink) {
        // Each call takes one event off the stream, so a test must read the counts in the order of
        // its changes. A missing event fails the test but yields zero counts, which keeps it from
        // reading an empty optional.
        const auto event = box.next(sink);
        EXPECT_TRUE(event);
        return event ? result<SysMessageCount>(*event) : SysMessageCount{};
    }

    std::vector<std::pair<QString, SysMessage>> messages() {
        return answer<std::vector<std::pair<QString, SysMessage>>>(95);
    }
};

TEST_F(MessageCalls, EveryChangeSendsTheCountsInOrder) {
    const int64_t counts = startStream(123);
    // The stream reports once on starting, before any change. This event has to be taken first, or
    // each later check would read the counts of the step before.
    EXPECT_EQ(nextCount(counts), SysMessageCount{}) << "the counts at start";

    const QString sync = QStringLiteral("urn:tvm:sync:https://example.org");
    const QString update = QStringLiteral("urn:tvm:software:update");
    EXPECT_EQ(insert(sync, message("Sync failed", SysMessageLevel::warn, 80)).action, 0);
    // The numbers are all messages, the unread ones, and then the unread ones by level: info,
    // warn, error. One unread warning gives 1, 1, 0, 1, 0.
    EXPECT_EQ(nextCount(counts), (SysMessageCount{1, 1, 0, 1, 0}));
    // The same key again replaces what it held.
    EXPECT_EQ(insert(sync, message("Sync failed", SysMessageLevel::error, 80)).action, 0);
    // The totals stay at 1 because the entry was replaced; only its level moves from warn to
    // error.
    EXPECT_EQ(nextCount(counts), (SysMessageCount{1, 1, 0, 0, 1}));
    EXPECT_EQ(insert(update, message("New app release", SysMessageLevel::info, 100)).action, 0);
    EXPECT_EQ(nextCount(counts), (SysMessageCount{2, 2, 1, 0, 1}));
    const QString later = QStringLiteral("urn:tvm:later");
    EXPECT_EQ(insert(later, message("Later", SysMessageLevel::info, 80)).action, 0);
    EXPECT_EQ(nextCount(counts), (SysMessageCount{3, 3, 2, 0, 1}));

    // Highest priority first, then the newest; the core gives the ids.
    const auto stored = messages();
    // The update has priority 100 and the other two have 80. Those two carry the same creation
    // time, so that time cannot decide between them: the one inserted last must come first.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored.at(0).first, update);
    EXPECT_EQ(stored.at(1).first, later);
    EXPECT_EQ(stored.at(2).first, sync);
    EXPECT_EQ(stored.at(2).second.level, SysMessageLevel::error);
    EXPECT_TRUE(stored.at(0).second.id && stored.at(1).second.id && stored.at(2).second.id);
    SysMessage expected = message("New app release", SysMessageLevel::info, 100);
    // The id cannot be known in advance, so it is taken from the answer, and then everything else
    // is compared as a whole.
    expected.id = stored.at(0).second.id;
    EXPECT_EQ(stored.at(0).second, expected);

    EXPECT_EQ(call(97, with(sync)).action, 0);
    // Reading the error message leaves three in all, but takes it out of the unread count and out
    // of its level: 3, 2, 2, 0, 0.
    EXPECT_EQ(nextCount(counts), (SysMessageCount{3, 2, 2, 0, 0}));
    // A message that was read keeps its place in the list.
    EXPECT_TRUE(messages().at(2).second.isRead);
    // Unchanged stays unsent: read again, or a key that holds nothing.
    EXPECT_EQ(call(97, with(sync)).action, 0);
    EXPECT_EQ(call(60, with(QStringLiteral("urn:tvm:none"))).action, 0);
    EXPECT_EQ(call(97, with(QStringLiteral("urn:tvm:none"))).text(),
              QStringLiteral("There is no system message under this key."));
    EXPECT_EQ(insert(QString(), message("Keyless", SysMessageLevel::info, 1)).text(),
              QStringLiteral("A system message needs a key."));
    EXPECT_EQ(call(60, with(update)).action, 0);
    // This also checks the silence of the calls above. Had one of them sent an event, it would be
    // read here in place of 2, 1, 1, 0, 0, which counts the read error and the unread info message
    // that remain.
    EXPECT_EQ(nextCount(counts), (SysMessageCount{2, 1, 1, 0, 0}));

    EXPECT_EQ(call(53).action, 0);
    EXPECT_EQ(nextCount(counts), SysMessageCount{});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(call(53).action, 0) << "nothing to clear, nothing sent";
    // Only a wait can show that nothing was sent, so this gives a stray event 100 ms to turn up.
    EXPECT_TRUE(box.staysQuiet(counts, 100ms));

    // Signing out closes the stream with an end event, not with an error.
    EXPECT_EQ(call(117).action, 0);
    const auto end = box.next(counts);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->action, CORELIB_ACTION_STREAM_END);
}

TEST_F(MessageCalls, MessagesAndTheirCountsOutliveTheSession) {
    EXPECT_EQ(insert(QStringLiteral("urn:a"), message("A", SysMessageLevel::warn, 5)).action, 0);
    const auto before = messages();
    EXPECT_EQ(call(117).action, 0);
    // A new CoreAccount knows nothing of the first one's session, so whatever it reports after
    // signing in was read from storage.
    account = runtime.handles().adopt(std::make_shared<CoreAccount>(runtime.pool()));
    const auto signedIn = answer<SigninResult>(116, [&](WireWriter &w) {
        w.writeText(signedUp.account.address);
        w.writeText(kPassword);
    });
    ASSERT_TRUE(signedIn.is<SigninResult_Success>());
    // Signing in already delivers the counts, so they are known without starting the stream.
    EXPECT_EQ(signedIn.as<SigninResult_Success>()->field0.messageCount,
              (SysMessageCount{1, 1, 0, 1, 0}));
    EXPECT_EQ(messages(), before);
}

TEST_F(MessageCalls, IdleStreamsStaySilentUntilStoppedOrSignedOut) {
    const Origin server{.name = QStringLiteral("https://a.example"),
                        .url = QStringLiteral("https://a.example")};
    // Without an origin the stream listens for all servers; with one it belongs to that server
    // alone.
    const int64_t allServers = startStream(87, with(std::optional<Origin>()));
    const int64_t oneServer = startStream(87, with(std::optional<Origin>(server)));
    const int64_t transfers = startStream(122);
    EXPECT_TRUE(box.staysQuiet(allServers, 100ms));
    // No further wait is needed, since the 100 ms spent on the first stream have passed for this
    // one as well.
    EXPECT_TRUE(box.staysQuiet(transfers, 0ms));

    // Stopping one server ends its stream only. The stream starts listening
    // on a thread of its own, so ask until it has.
    std::optional<Message> stopped;
    // Stopping a server succeeds even when no stream listens yet, so the call can be repeated
    // until one is there to end. With 50 ms for each of 100 attempts, this waits about five
    // seconds at most.
    for (int attempt = 0; attempt < 100 && !stopped; ++attempt) {
        EXPECT_EQ(call(127, with(server)).action, 0);
        stopped = box.next(oneServer, 50ms);
    }
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->action, CORELIB_ACTION_STREAM_END);
    // The stream for all servers must not take the stop of a single one as its own.
    EXPECT_TRUE(box.staysQuiet(allServers, 50ms));

    EXPECT_EQ(call(117).action, 0);
    for (const int64_t sink : {allServers, transfers}) {
        const auto end = box.next(sink);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->action, CORELIB_ACTION_STREAM_END);
    }

    // Signed out, they refuse to start.
    const int64_t refused = startStream(122);
    // The refusal arrives as an event on the stream's own sink, so it is read from the box like
    // any other event.
    const auto failure = box.next(refused);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(failure->text(), QStringLiteral("The account is not signed in."));
}

class AuditCalls : public CoreCallTest {
protected:
    // Each line of the answer is a JSON object of its own. A line that cannot be parsed fails the
    // test and leaves an empty object, which typesOf() shows as an empty type.
    std::vector<QJsonObject> audit(std::optional<uint16_t> limit, std::optional<bool> reverse) {
        std::vector<QJsonObject> records;
        for (const QString &line : answer<std::vector<QString>>(102, [&](WireWriter &w) {
                 tvm::wire::write(w, limit);
                 tvm::wire::write(w, reverse);
             })) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            records.push_back(document.object());
        }
        return records;
    }

    static std::vector<QString> typesOf(const std::vector<QJsonObject> &records) {
        std::vector<QString> types;
        for (const QJsonObject &record : records)
            types.push_back(record.value("type").toString());
        return types;
    }
};

TEST_F(AuditCalls, RecordTypesTimesAndIdsNeverNamesOrValues) {
    const auto [folder, sync] =
        answer<std::pair<Summary, SyncResult>>(56, with(QStringLiteral("Private Matters")));
    EXPECT_EQ(call(109,
                   [&](WireWriter &w) {
                       tvm::wire::write(w, folder);
                       w.writeText(QStringLiteral("Quiet Affairs"));
                   })
                  .action,
              0);
    // The summary still bears the old name, which does not keep the folder from being found and
    // deleted.
    EXPECT_EQ(call(59, with(folder)).action, 0);
    EXPECT_EQ(call(51, with(QStringLiteral("a second password"))).action, 0);
    EXPECT_EQ(call(108, with(QStringLiteral("Countess"))).action, 0);
    // Storing a system message is not an audited action. It has no entry in the list below,
    // although it is the last change made.
    EXPECT_EQ(call(81,
                   [](WireWriter &w) {
                       w.writeText(QStringLiteral("urn:tvm:x"));
                       tvm::wire::write(w, message("Message title", SysMessageLevel::info, 1));
                   })
                  .action,
              0);

    const std::vector<QString> newestFirst{"rename_account", "change_password", "delete_folder",
                                           "rename_folder",  "create_folder",   "create_account"};
    // The limit is far above the six records expected, so an unexpected one would show up.
    const auto records = audit(1000, true);
    EXPECT_EQ(typesOf(records), newestFirst);
    const QString folderId = folder.id.toString(QUuid::WithoutBraces);
    for (const QJsonObject &record : records) {
        EXPECT_TRUE(
            QDateTime::fromString(record.value("time").toString(), Qt::ISODateWithMs).isValid());
        // QJsonObject returns its keys sorted, so two fixed lists cover both shapes. Any further
        // field, such as one holding a name, would fail here.
        const QStringList keys = record.keys();
        EXPECT_TRUE(keys == QStringList({"time", "type"}) ||
                    keys == QStringList({"data", "time", "type"}));
        if (record.contains("data")) {
            EXPECT_EQ(record.value("data").toObject(), QJsonObject({{"vault", folderId}}));
        }
    }
    // The loop checks the data only where there is some. This makes sure that the folder renaming,
    // fourth from the newest, really carries the folder's id.
    EXPECT_EQ(records.at(3).value("data").toObject().value("vault").toString(), folderId);

    // Capped to the newest, in the order asked for.
    EXPECT_EQ(typesOf(audit(2, true)), (std::vector<QString>{"rename_account", "change_password"}));
    // The limit is applied before the order: the two newest records are chosen and then turned
    // round. The two oldest would be create_account and create_folder.
    EXPECT_EQ(typesOf(audit(2, false)),
              (std::vector<QString>{"change_password", "rename_account"}));
    // Without a limit or an order, all records come, oldest first.
    EXPECT_EQ(typesOf(audit(std::nullopt, std::nullopt)),
              std::vector<QString>(newestFirst.rbegin(), newestFirst.rend()));
    // Zero means no records, not that the limit is off.
    EXPECT_TRUE(audit(0, true).empty());

    // Nor does anything reach the disk or the log in the clear.
    EXPECT_EQ(call(117).action, 0);
    QByteArray files;
    for (const QString &path : filesBelow(documents.path()))
        files += readAll(path);
    QByteArray logs;
    for (const QString &path : filesBelow(application->logDirectory()))
        logs += readAll(path);
    // Shows that the log files were found and hold entries from this run; otherwise the search for
    // the account's name would pass on empty text.
    EXPECT_TRUE(logs.contains("folder renamed"));
    for (const QByteArray &plain : {QByteArray("Private Matters"), QByteArray("Quiet Affairs"),
                                    QByteArray("Message title"), QByteArray("a second password")})
        EXPECT_FALSE(files.contains(plain)) << plain.data();
    // The account's name is in its plain header by design, but in no log.
    EXPECT_FALSE(logs.contains("Countess"));
}

TEST_F(AuditCalls, RecordsOutliveACipherChangeAndTheSession) {
    EXPECT_EQ(call(52,
                   [](WireWriter &w) {
                       w.writeText(kPassword);
                       // The key derivation is optional in this call, so it has to be written as
                       // an optional even when it is given.
                       tvm::wire::write(w, Cipher::xChaCha20Poly1305);
                       tvm::wire::write(w, std::optional(KeyDerivation::balloonHash));
                   })
                  .action,
              0);
    EXPECT_EQ(call(117).action, 0);
    account = runtime.handles().adopt(std::make_shared<CoreAccount>(runtime.pool()));
    ASSERT_TRUE(answer<SigninResult>(116, [&](WireWriter &w) {
                    w.writeText(signedUp.account.address);
                    w.writeText(kPassword);
                }).is<SigninResult_Success>());
    // The creation was recorded under the old cipher, so finding it here shows that older records
    // stay readable after the change. The sign-out and the new sign-in are records themselves.
    EXPECT_EQ(typesOf(audit(4, true)),
              (std::vector<QString>{"sign_in", "sign_out", "change_cipher", "create_account"}));
}

} // namespace
} // namespace accounttest::test_message_calls
