#pragma once

// Two devices of one account, each a documents folder with its own core
// runtime and application object, driven through the calls the way the
// application drives them, syncing through a server folder.

#include "HostMailbox.h"
#include "LighttpdServer.h"
#include "app/CoreApplication.h"
#include "ffi/api/types/ChangeNotification.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/SignInResponse.h"
#include "ffi/api/types/StatusReport.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/SyncResult.h"
#include "ffi/codec/ValueCodec.h"
#include "runtime/CoreRuntime.h"

#include <QTemporaryDir>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

#include <functional>
#include <memory>
#include <optional>

namespace tvmcore {
class AccountKeyring;
class AccountSession;
} // namespace tvmcore

namespace synctest {

using Message = HostMailbox::Message;
using Args = std::function<void(WireWriter &)>;

inline const QString kPassword = QStringLiteral("correct horse battery staple");

// One device: a documents folder, a core runtime and an account handle.
class Device {
public:
    explicit Device(const QString &description);
    ~Device();

    Message call(int32_t id, const Args &args = {});
    template <typename T> T answer(int32_t id, const Args &args = {}) {
        const Message reply = call(id, args);
        EXPECT_EQ(reply.action, 0) << reply.text().toStdString();
        WireReader reader(reply.payload);
        return tvm::wire::read<T>(reader);
    }
    // The call's error text; fails the test when it succeeds.
    QString failure(int32_t id, const Args &args = {});
    int64_t startStream(int32_t id, const Args &args = {});

    SignInResponse signUp(const QString &name);
    SignInResponse signIn(const QString &address);
    void signOut();

    // Secrets and folders through their calls.
    QUuid create(const Summary &folder, const QString &label, const QString &text);
    FileProgressEvent_Done update(const Summary &folder, const QUuid &id, const QString &label,
                                  const QString &text);
    FileProgressEvent_Done remove(const Summary &folder, const QUuid &id);
    FileProgressEvent_Done changeStream(int32_t id, const Args &args);
    std::optional<SecretData> read(const Summary &folder, const QUuid &id);
    std::vector<Summary> folders();
    Summary folderFlagged(uint64_t flag);
    uint64_t countIn(const QUuid &folderId);
    std::vector<QUuid> search(const QString &query);

    SyncResult syncAll(bool includeFiles = false);
    void addServer(const QString &url);

    QString accountDirectory() const;
    QString documentsPath() const { return _documents.path(); }

    tvmcore::CoreRuntime runtime;
    std::shared_ptr<tvmcore::CoreApplication> application;
    HostMailbox &box = HostMailbox::instance();
    void *account = nullptr;
    QString address;

private:
    QTemporaryDir _documents;
};

// The outcome of the one server of a result; fails the test on an error.
MergeOutcome outcomeOf(const SyncResult &result);
// The error of the one server of a result, or "" when it succeeded.
QString errorOf(const SyncResult &result);

// How the server folder is reached: directly, or as a WebDAV collection
// served by lighttpd from the same folder.
enum class Transport { Directory, WebDav };

// A signed-up device A with a server, and device B made from a copy of A's
// account with a device identity of its own, both signed in.
class SyncTest : public ::testing::Test {
protected:
    Transport transport = Transport::Directory;
    // "user:password@" put into the WebDAV address (the test server ignores
    // it unless `loginRequired`, when it answers 401 without it).
    QString credentials;
    bool loginRequired = false;

    void SetUp() override;
    void TearDown() override;

    // Makes device B (once A has what B should start with).
    void makeB();
    // Makes another device the way B is made.
    void join(Device &device);
    // A's data folder as it is now, copied to another computer: the same
    // device identity, signed in there.
    void copyA(Device &into);
    QString serverUrl() const;
    // Every file below the server folder, by path relative to it.
    QStringList serverFiles() const;
    // The hash of the record at `sequence` of `deviceId`'s log on the
    // server, signed by `publicKey` and opened with `keys`: what the next
    // record of that log names before it. Empty when it is not there.
    QByteArray hashOnServer(const QString &deviceId, uint64_t sequence, const QByteArray &publicKey,
                            const tvmcore::AccountKeyring &keys) const;
    // Runs `use` on the device's account, opened directly (signed out of
    // the calls meanwhile).
    static void withSession(Device &device,
                            const std::function<void(tvmcore::AccountSession &)> &use);

    QTemporaryDir server;
    std::unique_ptr<LighttpdServer> webDav;
    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
};

// Every transport, and the name each gives a test instance (the test
// entries are split by these names).
inline const auto everyTransport = ::testing::Values(Transport::Directory, Transport::WebDav);
inline std::string transportName(Transport transport) {
    return transport == Transport::WebDav ? "WebDav" : "Directory";
}
struct TransportName {
    std::string operator()(const ::testing::TestParamInfo<Transport> &info) const {
        return transportName(info.param);
    }
};

// The tests every transport must pass.
class SyncOver : public SyncTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        transport = GetParam();
        SyncTest::SetUp();
    }
};

// Every byte of every file below `path`, hidden ones included: what a
// check that no file holds a value searches.
QByteArray everythingUnder(const QString &path);

} // namespace synctest
