/*
 * Drives a core runtime inside the test process through its numbered calls and turns the raw
 * replies into typed values. A plain request goes through call(), which dispatches it and waits on
 * the mailbox for the reply; a change to a secret goes through stream(), which adds a port of its
 * own and gathers events from it until a terminal message. The wrappers around these two pick the
 * call number and write the arguments in wire order. SetUp has to succeed first: it creates the
 * account handle sent with the calls and fills signedIn, from which folders, address and
 * directories are looked up.
 */
#include "SecretCallsTest.h"

#include "RuntimeCalls.h"

#include "account/AccountStore.h"
#include "account/CoreAccount.h"
#include "corelib_abi.h"
#include "dispatch/Dispatcher.h"
#include "ffi/api/types/SigninResult.h"
#include "handles/HandleRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sodium.h>

#include <cstring>

namespace secrettest {
namespace {

// Used for the sign-up in SetUp and again in signInAgain, so both have to take it from here.
const QString kPassword = QStringLiteral("correct horse battery staple");

// Whatever is not one of these three actions gets decoded by stream() as a FileProgressEvent.
bool isTerminal(const Message &m) {
    return m.action == CORELIB_ACTION_ERROR || m.action == CORELIB_ACTION_STREAM_END ||
           m.action == CORELIB_ACTION_PANIC;
}

} // namespace

// The checks here are non-fatal, so a bad run is reported and the caller carries on with an empty
// event. A `done` followed by another event passes the count of one but fails the check of the
// last position.
FileProgressEvent_Done StreamRun::done() const {
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    int dones = 0;
    for (const FileProgressEvent &event : events)
        dones += event.is<FileProgressEvent_Done>() ? 1 : 0;
    EXPECT_EQ(dones, 1) << "exactly one done";
    // The empty test has to come first, since back() on an empty vector is undefined.
    if (events.empty() || !events.back().is<FileProgressEvent_Done>()) {
        ADD_FAILURE() << "done is not the last event";
        return {};
    }
    return *events.back().as<FileProgressEvent_Done>();
}

void SecretCallsTest::SetUp() {
    // sodium_init() returns 1 when the library is already initialised, which happens from the
    // second test in a process on, so 0 and 1 both pass and a negative value fails.
    ASSERT_GE(sodium_init(), 0);
    ASSERT_TRUE(documents.isValid());
    ASSERT_TRUE(_scratch.isValid());
    // Set before the first dispatch, because call() and stream() wait on the mailbox for what the
    // runtime posts.
    runtime.host().setPost(&HostMailbox::post);
    application = tvmcore::CoreApplication::open(documents.path());
    ASSERT_TRUE(runtime.log().open(application->logDirectory()));
    application->setDeviceDescription(QStringLiteral(R"({"computerName":"desk"})"));
    runtime.setApplication(application);
    account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
    signedIn = result<SignInResponse>(call(118, [](WireWriter &w) {
        runtimecalls::writeSignUp(w, QStringLiteral("Ada"), kPassword);
    }));
    ASSERT_EQ(signedIn.folders.size(), 4u);
}

// Runs before the members are destroyed, so the runtime shuts down while the application and the
// temporary directories still exist. GoogleTest also calls it after a SetUp that failed or
// skipped.
void SecretCallsTest::TearDown() {
    runtime.shutdown();
}

// A missing reply is recorded as a failure and replaced with an empty Message, so callers can
// inspect the result without testing for absence.
Message SecretCallsTest::call(int32_t id, const Args &args) {
    const auto reply = box.next(runtimecalls::dispatch(runtime, box, id, account, args));
    EXPECT_TRUE(reply);
    return reply.value_or(Message{});
}

// Two channels are in use: the reply to the call itself says that the stream started, while events
// and the final error arrive on `sink`. A refused change therefore shows up in StreamRun::error,
// not in the start reply.
StreamRun SecretCallsTest::stream(int32_t id, const Args &args) {
    const int64_t sink = box.openPort();
    const Message start = call(id, [&](WireWriter &w) {
        // The port goes first, as decimal text; `args` must write just what follows it.
        w.writeText(QString::number(sink));
        args(w);
    });
    EXPECT_EQ(start.action, CORELIB_ACTION_SUCCESS);
    StreamRun run;
    for (;;) {
        const std::optional<Message> message = box.next(sink);
        // Without this exit, a stream that falls silent would keep the loop waiting again and
        // again.
        if (!message) {
            ADD_FAILURE() << "the stream did not end";
            break;
        }
        // Checked before decoding, because a terminal message carries no event in its payload.
        if (isTerminal(*message)) {
            EXPECT_NE(message->action, CORELIB_ACTION_PANIC) << message->text().toStdString();
            // A normal end leaves `error` empty, which is what failed() and done() go by.
            if (message->action != CORELIB_ACTION_STREAM_END)
                run.error = message->text();
            break;
        }
        WireReader reader(message->payload);
        run.events.push_back(tvm::wire::read<FileProgressEvent>(reader));
    }
    EXPECT_TRUE(box.staysQuiet(sink, std::chrono::milliseconds(0)))
        << "nothing after the stream's end";
    return run;
}

StreamRun SecretCallsTest::create(const Summary &folder, const SecretMeta &meta,
                                  const Secret &secret) {
    return stream(57, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, meta);
        tvm::wire::write(w, secret);
    });
}

// Both optionals are written even when absent, so the argument count stays the same. Without
// `secret` the stored content stays; without `destination` the secret stays in `folder`.
StreamRun SecretCallsTest::update(const Summary &folder, const QUuid &id, const SecretMeta &meta,
                                  const std::optional<Secret> &secret,
                                  const std::optional<Summary> &destination) {
    return stream(132, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, id);
        tvm::wire::write(w, meta);
        tvm::wire::write(w, secret);
        tvm::wire::write(w, destination);
    });
}

// Both folders have the same type, so swapping these two writes would still compile and decode,
// but reverse the move.
StreamRun SecretCallsTest::move(const Summary &from, const Summary &to, const QUuid &id) {
    return stream(98, [&](WireWriter &w) {
        tvm::wire::write(w, from);
        tvm::wire::write(w, to);
        tvm::wire::write(w, id);
    });
}

StreamRun SecretCallsTest::archive(const Summary &folder, const QUuid &id) {
    return stream(48, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, id);
    });
}

// `folder` is where the secret lies now, the archive, not where it should go; the `done` event
// names the folder it went back to.
StreamRun SecretCallsTest::unarchive(const Summary &folder, const QUuid &id,
                                     const SecretMeta &meta) {
    return stream(131, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, id);
        tvm::wire::write(w, meta);
    });
}

StreamRun SecretCallsTest::remove(const Summary &folder, const QUuid &id) {
    return stream(61, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, id);
    });
}

// Hands back the raw reply so that tests can check the text of a refusal; stored() is the variant
// that expects success and decodes.
Message SecretCallsTest::read(const Summary &folder, const QUuid &id) {
    return call(104, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, id);
    });
}

// Sends the folder's id alone, where read() sends the whole summary.
Message SecretCallsTest::download(const Summary &folder, const QUuid &id, const QString &name) {
    return call(64, [&](WireWriter &w) {
        tvm::wire::write(w, folder.id);
        tvm::wire::write(w, id);
        w.writeText(name);
    });
}

Message SecretCallsTest::location(const Summary &folder, const QUuid &id, const QString &name) {
    return call(72, [&](WireWriter &w) {
        tvm::wire::write(w, folder.id);
        tvm::wire::write(w, id);
        w.writeText(name);
    });
}

// Empty when the folder does not hold the secret, where read() answers with an error.
std::optional<SecretType> SecretCallsTest::typeOf(const Summary &folder, const QUuid &id) {
    return result<std::optional<SecretType>>(call(96, [&](WireWriter &w) {
        tvm::wire::write(w, folder.id);
        tvm::wire::write(w, id);
    }));
}

bool SecretCallsTest::nameTaken(const Summary &folder, const QString &name,
                                const std::optional<QUuid> &leaveOut) {
    return result<bool>(call(63, [&](WireWriter &w) {
        tvm::wire::write(w, folder.id);
        w.writeText(name);
        tvm::wire::write(w, leaveOut);
    }));
}

QUuid SecretCallsTest::created(const Summary &folder, const SecretMeta &meta,
                               const Secret &secret) {
    const StreamRun run = create(folder, meta, secret);
    const FileProgressEvent_Done done = run.done();
    EXPECT_EQ(done.folderId, folder.id);
    EXPECT_TRUE(done.secretId);
    return done.secretId.value_or(QUuid());
}

SecretData SecretCallsTest::stored(const Summary &folder, const QUuid &id) {
    return result<SecretData>(read(folder, id));
}

// The cast relies on SetUp and signInAgain adopting a CoreAccount under this handle. The handle
// must still be registered, since the found object is dereferenced.
std::shared_ptr<tvmcore::AccountSession> SecretCallsTest::session() {
    const auto object = runtime.handles().find(account, tvmcore::HandleType::AccountUser);
    return static_cast<tvmcore::CoreAccount &>(*object).session();
}

// The order matters: sign out, let the callback touch the files, then drop the old handle and sign
// in on a new one. `signedIn` is not refreshed, so references from folderFlagged() stay valid, and
// fresh counts are found just in the returned response.
SignInResponse SecretCallsTest::signInAgain(const std::function<void()> &whileSignedOut) {
    EXPECT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
    if (whileSignedOut)
        whileSignedOut();
    runtime.handles().release(account, tvmcore::HandleType::AccountUser);
    account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
    const auto reply = result<SigninResult>(call(116, [&](WireWriter &w) {
        w.writeText(signedIn.account.address);
        w.writeText(kPassword);
    }));
    EXPECT_TRUE(reply.is<SigninResult_Success>());
    return reply.is<SigninResult_Success>() ? reply.as<SigninResult_Success>()->field0
                                            : SignInResponse{};
}

// Returns the first folder that shares a bit with `flag`, as a reference into signedIn.folders;
// assigning signedIn again invalidates it.
const Summary &SecretCallsTest::folderFlagged(uint64_t flag) const {
    for (const Summary &folder : signedIn.folders)
        if (folder.flags & flag)
            return folder;
    // Static, so that the reference returned after a failure outlives the call.
    static const Summary none;
    ADD_FAILURE() << "no folder with flag " << flag;
    return none;
}

QString SecretCallsTest::accountDirectory() const {
    return tvmcore::AccountStore(application->root()).directoryOf(signedIn.account.address);
}

QStringList SecretCallsTest::storedFiles() const {
    QStringList files;
    const QDir root(filesDirectory());
    QDirIterator it(filesDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting is what makes the list comparable.
    files.sort();
    return files;
}

// An existing file of the same name is overwritten. The QFile closes as the function returns, so
// the content is flushed before a caller uses the path.
QString SecretCallsTest::sourceFile(const QByteArray &content, const QString &name) {
    const QString path = _scratch.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

// The fixed timestamp and tags let a test compare metadata read back with what it sent, field for
// field.
SecretMeta SecretCallsTest::metaFor(SecretType kind, const QString &label) {
    return SecretMeta{.kind = kind,
                      .flags = 1,
                      .label = label,
                      .lastUpdated = QStringLiteral("2026-03-01T09:30:00.250Z"),
                      .tags = {QStringLiteral("work"), QStringLiteral("home")},
                      .favorite = false};
}

// Size and checksum are not taken from the file; `path` is what leads to the content.
Secret SecretCallsTest::newFile(const QString &path, const QString &name) {
    return Secret_File{.name = name,
                       .mime = QStringLiteral("application/octet-stream"),
                       .checksum = QByteArray(32, '\0'),
                       .size = 0,
                       .path = path};
}

} // namespace secrettest
