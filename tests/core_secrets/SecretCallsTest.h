#pragma once

#include "HostMailbox.h"
#include "app/CoreApplication.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/SignInResponse.h"
#include "ffi/api/types/Summary.h"
#include "ffi/codec/ValueCodec.h"
#include "runtime/CoreRuntime.h"

#include <QTemporaryDir>

namespace tvmcore {
class AccountSession;
}

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace secrettest {

using Message = HostMailbox::Message;
using Args = std::function<void(WireWriter &)>;

// What a stream call answered: its events in order, then its error (empty
// when it ended normally).
struct StreamRun {
    std::vector<FileProgressEvent> events;
    QString error;

    // The one `done`, which must be the last event; fails the test otherwise.
    FileProgressEvent_Done done() const;
    bool failed() const { return !error.isEmpty(); }
};

// A signed-up account on a real core runtime, reached through its calls as
// the application reaches it.
class SecretCallsTest : public ::testing::Test {
public:
    static SecretMeta metaFor(SecretType kind, const QString &label = QStringLiteral("Label"));
    // A file secret as the application hands a newly chosen file over.
    static Secret newFile(const QString &path, const QString &name = QStringLiteral("a.bin"));

protected:
    void SetUp() override;
    void TearDown() override;

    Message call(int32_t id, const Args &args = {});
    StreamRun stream(int32_t id, const Args &args);
    template <typename T> static T result(const Message &reply) {
        EXPECT_EQ(reply.action, 0) << reply.text().toStdString();
        WireReader reader(reply.payload);
        return tvm::wire::read<T>(reader);
    }

    // The calls, with their arguments in wire order.
    StreamRun create(const Summary &folder, const SecretMeta &meta, const Secret &secret);
    StreamRun update(const Summary &folder, const QUuid &id, const SecretMeta &meta,
                     const std::optional<Secret> &secret,
                     const std::optional<Summary> &destination = std::nullopt);
    StreamRun move(const Summary &from, const Summary &to, const QUuid &id);
    StreamRun archive(const Summary &folder, const QUuid &id);
    StreamRun unarchive(const Summary &folder, const QUuid &id, const SecretMeta &meta);
    StreamRun remove(const Summary &folder, const QUuid &id);
    Message read(const Summary &folder, const QUuid &id);
    Message download(const Summary &folder, const QUuid &id, const QString &fileName);
    Message location(const Summary &folder, const QUuid &id, const QString &fileName);
    std::optional<SecretType> typeOf(const Summary &folder, const QUuid &id);
    bool nameTaken(const Summary &folder, const QString &name,
                   const std::optional<QUuid> &leaveOut = std::nullopt);

    // Creates and answers the new secret's id; fails the test on an error.
    QUuid created(const Summary &folder, const SecretMeta &meta, const Secret &secret);
    SecretData stored(const Summary &folder, const QUuid &id);

    // The signed-in account behind the handle, for looking past the calls.
    std::shared_ptr<tvmcore::AccountSession> session();

    // Signs out and in again on a new handle: a new session of the account.
    // Signs out and in again; `whileSignedOut` may change the account's files
    // in between.
    SignInResponse signInAgain(const std::function<void()> &whileSignedOut = {});

    const Summary &folderFlagged(uint64_t flag) const;
    QString accountDirectory() const;
    QString filesDirectory() const { return accountDirectory() + QStringLiteral("/files"); }
    // Every regular file below files/, relative to it.
    QStringList storedFiles() const;
    // A file of `content` in the test's own folder.
    QString sourceFile(const QByteArray &content, const QString &name = QStringLiteral("a.bin"));
    QString scratchPath(const QString &name) const { return _scratch.filePath(name); }

    QTemporaryDir documents;
    tvmcore::CoreRuntime runtime;
    std::shared_ptr<tvmcore::CoreApplication> application;
    HostMailbox &box = HostMailbox::instance();
    void *account = nullptr;
    SignInResponse signedIn;

private:
    QTemporaryDir _scratch;
};

} // namespace secrettest
