/*
 * Stands in for the account API in tests: each API method passes its name, and the arguments to be
 * logged, to one of two private helpers, reply() for futures and stream() for event streams. Both
 * log the call first; reply() then takes the oldest entry queued for that method, while stream()
 * opens a feed and keeps it for the test. The method name is the key shared by the log, the queues
 * and the feeds. Answers must be queued before the code under test makes the call, because reply()
 * chooses the result at that moment and does not wait for a later one.
 */
#pragma once

// An AccountUser that records every call and answers what the test queued.
//
//     auto user = std::make_shared<FakeAccountUser>();
//     user->answer("signIn", SigninResult{SigninResult_Success{response}});
//     user->fail("renameAccount", CoreLibError("offline"));
//     auto pending = user->hold<std::vector<Summary>>("loadFolders"); // settle later
//     ... run the code under test ...
//     QCOMPARE(user->methods(), QStringList({"signIn", "loadFolders"}));
//     QCOMPARE(user->callsTo("signIn")[0].argument<QString>(0), address);
//     user->feed<SysMessageCount>("startSystemMessages").event(count);
//
// A call with nothing queued answers at once with a default value. Answers
// are taken in order per method; an answer whose type is not the method's
// result fails the call with std::logic_error (give the type explicitly:
// answer<std::optional<Origin>>("findServer", origin)). Each call of a stream
// method opens a new FakeCoreStream, reached through feed().

#include "FakeCoreStream.h"
#include "ffi/api/user/AccountUser.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QStringList>

#include <any>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

// No account state lives here: a call changes the log, the queues and the feeds, but never what
// another method answers. Adding a server, for example, does not make listServers() return it. The
// containers have no locking, so the test and the code under test must use one instance from one
// thread at a time.
class FakeAccountUser : public AccountUser {
public:
    // Defined in FakeAccountUser.cpp, so that the class's virtual table and
    // its many overrides are compiled there once, not in every test source.
    ~FakeAccountUser() override;

    // One logged call. The arguments are copies taken at the time of the call, so later changes by
    // the caller do not show here.
    struct Call {
        QString method;
        std::vector<std::any> arguments;

        // The argument at `index` in the method's parameter order.
        template <typename T> T argument(size_t index) const {
            // T must be the exact stored type, since std::any does not convert: a uint64_t read as
            // int throws std::bad_any_cast. An index past the last logged argument throws
            // std::out_of_range.
            return std::any_cast<T>(arguments.at(index));
        }
    };

    // Calls of all methods in one list, oldest first, including those answered with a failure.
    // Clearing it leaves queued answers and opened streams as they are.
    std::vector<Call> calls;

    // Repeated calls appear once per call, so comparing this list checks both the order and the
    // number of calls.
    QStringList methods() const {
        QStringList names;
        for (const Call &call : calls)
            names << call.method;
        return names;
    }
    // Positions in the result count calls of this method only: after signIn, loadFolders, signIn,
    // the second signIn is at index 1 here but at index 2 in calls. The entries are copies, so
    // they stay valid when more calls arrive.
    std::vector<Call> callsTo(const QString &method) const {
        std::vector<Call> found;
        for (const Call &call : calls)
            if (call.method == method)
                found.push_back(call);
        return found;
    }

    // The next call of `method` answers `value` (methods without a result
    // answer at once anyway; queue a failure or a hold for them).
    template <typename T> void answer(const QString &method, T value) {
        // T is deduced from the argument unless given, and it becomes part of the stored
        // function's type, which reply() compares with the method's result. answer("verify", 1)
        // stores an int answer and so does not match bool; answer("verify", true) does. The method
        // name is not checked either: an entry under a name that is never called just stays in its
        // queue.
        _answers[method].push_back(
            Answer{std::function<QFuture<T>()>([value] { return ready<T>(value); }), {}});
    }
    // The next call of `method` fails with `error` (an exception object).
    template <typename Error> void fail(const QString &method, Error error) {
        // The exception is stored under the static type of the argument, so pass the concrete
        // error type; a derived error passed through a base reference would be cut down to the
        // base. The result type does not matter here, so one failure fits any method that answers
        // through reply().
        _answers[method].push_back(Answer{{}, std::make_exception_ptr(std::move(error))});
    }
    // The next call of `method` stays pending until the test settles the promise.
    template <typename T> std::shared_ptr<QPromise<T>> hold(const QString &method) {
        // Keep the returned pointer until the promise is settled. The queued answer holds the
        // other reference and is dropped once the call has been answered; destroying an unfinished
        // QPromise cancels its future.
        auto promise = std::make_shared<QPromise<T>>();
        // Started here so that the future is already running when the code under test receives it;
        // the test then only adds a result or an exception and calls finish().
        promise->start();
        // The lambda shares the promise with the test, so settling it before the call works too:
        // the call then returns a future that is already finished.
        _answers[method].push_back(
            Answer{std::function<QFuture<T>()>([promise] { return promise->future(); }), {}});
        return promise;
    }
    // The stream that a call of `method` returned: the last one by default.
    template <typename E> FakeCoreStream<E> &feed(const QString &method, int index = -1) {
        // E must be the event type of the method, otherwise the any_cast below throws
        // std::bad_any_cast. The returned reference stays valid for the life of the fake, because
        // _streams keeps a shared pointer to each feed and never removes one.
        const auto found = _streams.constFind(method);
        if (found == _streams.constEnd() || found->empty())
            throw std::logic_error("FakeAccountUser: no stream was opened by " +
                                   method.toStdString());
        // Any negative index selects the newest stream. With three calls made, -1 gives position 2
        // and 0 gives the first call's stream, while 3 makes at() throw std::out_of_range.
        const size_t at = index < 0 ? found->size() - 1 : size_t(index);
        return *std::any_cast<std::shared_ptr<FakeCoreStream<E>>>(found->at(at));
    }

    // The pattern for the overrides below: __func__ supplies the method name used as key, so
    // renaming an override also changes the string that tests must pass to answer(), fail(),
    // hold() and callsTo(). Arguments go in parameter order, which is the order argument() counts
    // in.
    QFuture<void> changeAccountPassword(const QString &password) override {
        return reply<void>(__func__, password);
    }
    // Answers an empty optional unless something is queued, so a test that wants an offer must
    // queue the full optional type, not a bare PasswordChangeOffer.
    QFuture<std::optional<PasswordChangeOffer>> passwordOffer() override {
        return reply<std::optional<PasswordChangeOffer>>(__func__);
    }
    QFuture<void> takePassword(const QString &password) override {
        return reply<void>(__func__, password);
    }
    // An omitted kdf is still logged, as an empty optional at index 2.
    QFuture<void> changeCipher(const QString &password, Cipher cipher,
                               std::optional<KeyDerivation> kdf) override {
        return reply<void>(__func__, password, cipher, kdf);
    }
    QFuture<void> compactAccount() override { return reply<void>(__func__); }
    QFuture<void> deleteAccount() override { return reply<void>(__func__); }
    QFuture<AccountData> loadAccountData() override { return reply<AccountData>(__func__); }
    QFuture<SyncResult> renameAccount(const QString &name) override {
        return reply<SyncResult>(__func__, name);
    }
    QFuture<SigninResult> signIn(const QString &address, const QString &password) override {
        return reply<SigninResult>(__func__, address, password);
    }
    QFuture<void> signOut() override { return reply<void>(__func__); }
    // Logs seven arguments: savePassword is at index 2 and the four folder names follow at 3 to 6,
    // so a swapped pair of names shows up only if the test checks them by index.
    QFuture<SignInResponse> signUp(const QString &accountName, const QString &password,
                                   bool savePassword, const QString &defaultFolderName,
                                   const QString &archiveFolderName,
                                   const QString &authenticatorFolderName,
                                   const QString &contactsFolderName) override {
        return reply<SignInResponse>(__func__, accountName, password, savePassword,
                                     defaultFolderName, archiveFolderName, authenticatorFolderName,
                                     contactsFolderName);
    }
    // The default answer is false, so a test that needs the password accepted must queue true for
    // each call.
    QFuture<bool> verify(const QString &password) override {
        return reply<bool>(__func__, password);
    }
    // Only logged; it is not tied to openDetachedView(), and readDetachedSecret() answers the same
    // before and after it.
    QFuture<void> closeDetachedView() override { return reply<void>(__func__); }
    QFuture<std::pair<Summary, SyncResult>> createFolder(const QString &name) override {
        return reply<std::pair<Summary, SyncResult>>(__func__, name);
    }
    QFuture<SyncResult> deleteFolder(const Summary &folder) override {
        return reply<SyncResult>(__func__, folder);
    }
    QFuture<Summary> enableAuthenticatorFolder(const QString &name) override {
        return reply<Summary>(__func__, name);
    }
    QFuture<Summary> identityFolderSummary() override { return reply<Summary>(__func__); }
    // Has its own queue, apart from that of loadFolders(), although both return the same type; an
    // answer queued for one is never used by the other.
    QFuture<std::vector<Summary>> listFolders() override {
        return reply<std::vector<Summary>>(__func__);
    }
    QFuture<std::vector<Summary>> loadFolders() override {
        return reply<std::vector<Summary>>(__func__);
    }
    QFuture<std::vector<Document>> openDetachedView(const Summary &folder,
                                                    const QString &commit) override {
        return reply<std::vector<Document>>(__func__, folder, commit);
    }
    QFuture<SecretData> readDetachedSecret(const QUuid &secretId) override {
        return reply<SecretData>(__func__, secretId);
    }
    QFuture<Summary> recoverRemoteFolder(const Origin &origin, const QUuid &folderId) override {
        return reply<Summary>(__func__, origin, folderId);
    }
    QFuture<SyncResult> renameFolder(const Summary &folder, const QString &name) override {
        return reply<SyncResult>(__func__, folder, name);
    }
    QFuture<void> setAuthenticatorSyncEnabled(bool enabled) override {
        return reply<void>(__func__, enabled);
    }
    // The returned stream stays silent until the test feeds it. Code that waits for the operation
    // to finish goes on waiting until the test calls end() or error() on the feed.
    CoreStream<FileProgressEvent> archiveSecret(const Summary &folder,
                                                const QUuid &secretId) override {
        return stream<FileProgressEvent>(__func__, folder, secretId);
    }
    CoreStream<FileProgressEvent> createSecret(const Summary &folder, const SecretMeta &meta,
                                               const Secret &secret) override {
        return stream<FileProgressEvent>(__func__, folder, meta, secret);
    }
    CoreStream<FileProgressEvent> deleteSecret(const Summary &folder,
                                               const QUuid &secretId) override {
        return stream<FileProgressEvent>(__func__, folder, secretId);
    }
    // Answers false by default, that is, no document of that name exists.
    QFuture<bool> documentExistsInFolder(const QUuid &folderId, const QString &name,
                                         const std::optional<QUuid> &secretId) override {
        return reply<bool>(__func__, folderId, name, secretId);
    }
    QFuture<QByteArray> downloadFile(const QUuid &folderId, const QUuid &secretId,
                                     const QString &fileName) override {
        return reply<QByteArray>(__func__, folderId, secretId, fileName);
    }
    QFuture<QString> fileLocation(const QUuid &folderId, const QUuid &secretId,
                                  const QString &fileName) override {
        return reply<QString>(__func__, folderId, secretId, fileName);
    }
    QFuture<std::optional<QByteArray>> loadAvatar(const Summary &folder,
                                                  const QUuid &secretId) override {
        return reply<std::optional<QByteArray>>(__func__, folder, secretId);
    }
    QFuture<DocumentCount> loadDocumentCount() override { return reply<DocumentCount>(__func__); }
    // An unprimed call gives an empty list whatever views and archive say; the filters are logged
    // and not applied. The same goes for queryMap().
    QFuture<std::vector<Document>>
    loadDocuments(const std::vector<DocumentView> &views,
                  const std::optional<ArchiveFilter> &archive) override {
        return reply<std::vector<Document>>(__func__, views, archive);
    }
    QFuture<std::optional<SecretType>> lookupSecretTypeInfo(const QUuid &folderId,
                                                            const QUuid &secretId) override {
        return reply<std::optional<SecretType>>(__func__, folderId, secretId);
    }
    CoreStream<FileProgressEvent> moveSecret(const Summary &from, const Summary &to,
                                             const QUuid &secretId) override {
        return stream<FileProgressEvent>(__func__, from, to, secretId);
    }
    QFuture<std::vector<Document>> queryMap(const QString &query,
                                            const QueryFilter &filter) override {
        return reply<std::vector<Document>>(__func__, query, filter);
    }
    QFuture<SecretData> readSecret(const Summary &folder, const QUuid &secretId) override {
        return reply<SecretData>(__func__, folder, secretId);
    }
    CoreStream<FileProgressEvent> unarchiveSecret(const Summary &folder, const QUuid &secretId,
                                                  const SecretMeta &meta) override {
        return stream<FileProgressEvent>(__func__, folder, secretId, meta);
    }
    // Absent values are logged as empty optionals and not left out, so secret is at index 3 and
    // destination at index 4 in every call.
    CoreStream<FileProgressEvent> updateSecret(const Summary &folder, const QUuid &secretId,
                                               const SecretMeta &meta,
                                               const std::optional<Secret> &secret,
                                               const std::optional<Summary> &destination) override {
        return stream<FileProgressEvent>(__func__, folder, secretId, meta, secret, destination);
    }
    // The export methods log the path and write nothing to it, so a test cannot expect a file to
    // appear.
    QFuture<void> exportAllVcards(const QString &filePath) override {
        return reply<void>(__func__, filePath);
    }
    QFuture<void> exportArchiveFile(const QString &filePath) override {
        return reply<void>(__func__, filePath);
    }
    QFuture<void> exportAuthenticatorFolder(const QString &filePath, bool flag) override {
        return reply<void>(__func__, filePath, flag);
    }
    QFuture<void> exportFolder(const QString &filePath, const Summary &folder,
                               const QString &password, bool savePassword) override {
        return reply<void>(__func__, filePath, folder, password, savePassword);
    }
    QFuture<void> exportUnsafeArchive(const QString &filePath) override {
        return reply<void>(__func__, filePath);
    }
    QFuture<void> exportVcardFile(const QString &filePath, const Summary &folder,
                                  const QUuid &secretId) override {
        return reply<void>(__func__, filePath, folder, secretId);
    }
    // The target is logged and never opened, so the path in it need not exist; the same holds for
    // the other imports and for restoreBackupArchive().
    QFuture<ImportResult> importFile(const ImportTarget &target) override {
        return reply<ImportResult>(__func__, target);
    }
    QFuture<Summary> importFolder(const QString &filePath, const QString &password,
                                  bool overwrite) override {
        return reply<Summary>(__func__, filePath, password, overwrite);
    }
    CoreStream<ContactImportProgress> importVcardFile(const QString &filePath,
                                                      const Summary &folder) override {
        return stream<ContactImportProgress>(__func__, filePath, folder);
    }
    QFuture<AccountInfo>
    restoreBackupArchive(const QString &filePath, const RestoreOptions &options,
                         const QString &password,
                         const std::optional<QString> &archivePassword) override {
        return reply<AccountInfo>(__func__, filePath, options, password, archivePassword);
    }
    QFuture<KeptAsideIntake> bringInKeptAside(const QString &folder) override {
        return reply<KeptAsideIntake>(__func__, folder);
    }
    // The id is stored as uint64_t and has to be read back with argument<uint64_t>(0).
    QFuture<bool> cancelTransfer(uint64_t requestId) override {
        return reply<bool>(__func__, requestId);
    }
    // The message methods share no store: inserting, deleting or clearing does not alter what
    // loadMessages() returns, which is its next queued answer or an empty list.
    QFuture<void> clearMessages() override { return reply<void>(__func__); }
    QFuture<void> deleteMessage(const QString &key) override { return reply<void>(__func__, key); }
    QFuture<void> insertMessage(const QString &key, const SysMessage &message) override {
        return reply<void>(__func__, key, message);
    }
    QFuture<std::vector<std::pair<QString, SysMessage>>> loadMessages() override {
        return reply<std::vector<std::pair<QString, SysMessage>>>(__func__);
    }
    QFuture<void> markMessageRead(const QString &key) override {
        return reply<void>(__func__, key);
    }
    CoreStream<InflightNotification> startPollingTransfers() override {
        return stream<InflightNotification>(__func__);
    }
    CoreStream<SysMessageCount> startSystemMessages() override {
        return stream<SysMessageCount>(__func__);
    }
    QFuture<void> addServer(const Origin &origin) override { return reply<void>(__func__, origin); }
    QFuture<std::optional<Origin>> findServer(const Origin &origin) override {
        return reply<std::optional<Origin>>(__func__, origin);
    }
    QFuture<std::vector<Origin>> listServers() override {
        return reply<std::vector<Origin>>(__func__);
    }
    QFuture<std::vector<TrustedDevice>> listTrustedDevices() override {
        return reply<std::vector<TrustedDevice>>(__func__);
    }
    // Each call opens a separate feed, also when the origin is the same; feed("listen", 0) reaches
    // the first and feed("listen") the newest.
    CoreStream<ChangeNotification> listen(const std::optional<Origin> &origin) override {
        return stream<ChangeNotification>(__func__, origin);
    }
    QFuture<void> removeServer(const Origin &origin, bool deleteAccountData) override {
        return reply<void>(__func__, origin, deleteAccountData);
    }
    QFuture<void> revokeDevice(const TrustedDevice &device) override {
        return reply<void>(__func__, device);
    }
    QFuture<void> revokeDevices(const std::vector<TrustedDevice> &devices,
                                bool renewKeys) override {
        return reply<void>(__func__, devices, renewKeys);
    }
    QFuture<std::vector<IntroducedDevice>> introducedDevices(const TrustedDevice &device) override {
        return reply<std::vector<IntroducedDevice>>(__func__, device);
    }
    QFuture<std::vector<TrustedDevice>> revokedBy() override {
        return reply<std::vector<TrustedDevice>>(__func__);
    }
    QFuture<std::vector<RevokedDevice>> revokedDevices() override {
        return reply<std::vector<RevokedDevice>>(__func__);
    }
    QFuture<void> renewKeys() override { return reply<void>(__func__); }
    QFuture<KeyRenewalProgress> keyRenewalProgress() override {
        return reply<KeyRenewalProgress>(__func__);
    }
    QFuture<SyncStatus> serverStatus(const QString &url) override {
        return reply<SyncStatus>(__func__, url);
    }
    CoreStream<OfferEvent> startPairingOffer(const PairUrl &url) override {
        return stream<OfferEvent>(__func__, url);
    }
    QFuture<StatusReport> statusReport(const std::optional<std::vector<Origin>> &servers) override {
        return reply<StatusReport>(__func__, servers);
    }
    // Logs the request but does not end a stream opened by listen(); if the code under test
    // expects that end, the test has to send it through the feed. The other stop methods work the
    // same way.
    QFuture<void> stopListening(const Origin &origin) override {
        return reply<void>(__func__, origin);
    }
    QFuture<void> stopPairingOffer() override { return reply<void>(__func__); }
    // The parameter is unnamed and not logged: the entry in calls has no arguments, so argument()
    // on it throws std::out_of_range.
    QFuture<void> confirmPairingOffer(const QString &) override { return reply<void>(__func__); }
    // An answer must be the whole pair, for example a SyncResult with std::nullopt, given with its
    // explicit type so that the second half is an optional. By default the second half is empty.
    QFuture<std::pair<SyncResult, std::optional<SyncResult>>> syncAll(bool includeFiles) override {
        return reply<std::pair<SyncResult, std::optional<SyncResult>>>(__func__, includeFiles);
    }
    QFuture<std::pair<SyncResult, std::optional<SyncResult>>> syncServer(const QString &url,
                                                                         bool flag) override {
        return reply<std::pair<SyncResult, std::optional<SyncResult>>>(__func__, url, flag);
    }
    QFuture<void> updateServer(const Origin &origin) override {
        return reply<void>(__func__, origin);
    }
    QFuture<AccountUsage> accountUsage() override { return reply<AccountUsage>(__func__); }
    QFuture<SecurityReportResult> buildSecurityReport() override {
        return reply<SecurityReportResult>(__func__);
    }
    QFuture<void> disposeSecurityReport() override { return reply<void>(__func__); }
    QFuture<SecReportRow>
    invalidateSecurityReportRow(const QUuid &folderId, const QUuid &secretId,
                                const std::optional<QString> &fieldId) override {
        return reply<SecReportRow>(__func__, folderId, secretId, fieldId);
    }
    QFuture<EventLogMeta> loadEventLogMeta(const Summary &folder) override {
        return reply<EventLogMeta>(__func__, folder);
    }
    QFuture<EventLogs> loadEventLogs(const Summary &folder, std::optional<bool> reverse) override {
        return reply<EventLogs>(__func__, folder, reverse);
    }
    // Both limits of the request are logged as optionals: read the first with
    // argument<std::optional<uint16_t>>(0), not as a plain number. The limit does not shorten a
    // queued list.
    QFuture<std::vector<QString>> readAuditLogs(std::optional<uint16_t> limit,
                                                std::optional<bool> reverse) override {
        return reply<std::vector<QString>>(__func__, limit, reverse);
    }
    QFuture<void> saveSecurityReport(const QString &path, SecurityReportFormat format,
                                     bool includeAll) override {
        return reply<void>(__func__, path, format, includeAll);
    }
    CoreStream<FolderIntegrityEvent> startCheckAccountIntegrity() override {
        return stream<FolderIntegrityEvent>(__func__);
    }
    CoreStream<FileIntegrityEvent> startCheckFileIntegrity() override {
        return stream<FileIntegrityEvent>(__func__);
    }
    QFuture<void> stopCheckAccountIntegrity() override { return reply<void>(__func__); }
    QFuture<void> stopCheckFileIntegrity() override { return reply<void>(__func__); }

private:
    // One queued reaction with one of its two fields set: answer() and hold() fill make, fail()
    // fills error. Type erasure lets answers for different result types share one queue type.
    struct Answer {
        std::any make; // std::function<QFuture<T>()>
        // Null unless queued by fail(); reply() tests it first and then ignores make.
        std::exception_ptr error;
    };

    // Builds a future that is finished before the caller sees it. finish() must run before the
    // local promise is destroyed, or the future would end up cancelled.
    template <typename T> static QFuture<T> ready(T value) {
        QPromise<T> promise;
        promise.start();
        promise.addResult(std::move(value));
        promise.finish();
        return promise.future();
    }
    template <typename T> static QFuture<T> readyDefault() {
        // QPromise<void> takes no result, and T{} does not exist for void, hence the separate
        // branch. For the rest, T{} gives false, an empty optional or an empty container, so each
        // result type has to be default-constructible.
        if constexpr (std::is_void_v<T>) {
            QPromise<void> promise;
            promise.start();
            promise.finish();
            return promise.future();
        } else {
            return ready<T>(T{});
        }
    }
    // Also works for void. The error surfaces when the code under test takes the result or waits
    // on the future, not as a throw from the API call itself.
    template <typename T> static QFuture<T> failed(std::exception_ptr error) {
        QPromise<T> promise;
        promise.start();
        promise.setException(error);
        promise.finish();
        return promise.future();
    }

    // Each argument is copied into its own std::any under its declared type without const and
    // reference, which is the type argument() must name. A call without arguments gives an empty
    // vector.
    template <typename... A> void record(const char *method, const A &...arguments) {
        calls.push_back(Call{QString::fromLatin1(method), {std::any(arguments)...}});
    }

    template <typename T, typename... A> QFuture<T> reply(const char *method, const A &...args) {
        // Logged before an answer is chosen, so failed and mismatched calls are in calls as well.
        record(method, args...);
        // For a method seen for the first time this creates an empty queue, which then leads to
        // the default answer.
        std::deque<Answer> &queue = _answers[QString::fromLatin1(method)];
        if (queue.empty())
            return readyDefault<T>();
        // Taken out of the queue before it is used, so each entry serves exactly one call, even
        // one whose type turns out to be wrong. Two queued answers and three calls give the first,
        // the second and then the default.
        const Answer next = std::move(queue.front());
        queue.pop_front();
        if (next.error)
            return failed<T>(next.error);
        // The pointer form of any_cast yields null on a type mismatch where the value form would
        // throw, which lets the mismatch be reported through the returned future.
        const auto *make = std::any_cast<std::function<QFuture<T>()>>(&next.make);
        if (!make)
            return failed<T>(std::make_exception_ptr(
                std::logic_error(std::string("FakeAccountUser: the answer queued for ") + method +
                                 " is not of its result type")));
        return (*make)();
    }

    // Does not look at _answers, so answer(), fail() and hold() have no effect on stream methods;
    // use error() on the feed to make one fail.
    template <typename E, typename... A>
    CoreStream<E> stream(const char *method, const A &...args) {
        record(method, args...);
        // The stored feed and the returned CoreStream share one state, which is how events sent by
        // the test reach the code under test.
        auto opened = std::make_shared<FakeCoreStream<E>>();
        _streams[QString::fromLatin1(method)].push_back(opened);
        return opened->stream();
    }

    // Per method name, the answers not yet used, oldest at the front.
    QHash<QString, std::deque<Answer>> _answers;
    // Per method name, the opened feeds in call order. Each std::any holds a
    // std::shared_ptr<FakeCoreStream<E>>, and feed() must cast to that same type.
    QHash<QString, std::vector<std::any>> _streams;
};
