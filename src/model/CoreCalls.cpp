#include "model/CoreCalls.h"

#include "ffi/api/device/DeviceApi.h"
#include "ffi/api/keyring/KeyringApi.h"
#include "ffi/api/pairing/PairingAcceptImpl.h"
#include "ffi/api/passwd/PasswdApi.h"
#include "ffi/api/qr_code/QrCode.h"
#include "ffi/api/totp/TotpApi.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "ffi/api/user/UserApi.h"
#include "model/user/User.h"

namespace {
CoreCalls *&installed() {
    static CoreCalls *calls = nullptr;
    return calls;
}
} // namespace

CoreCalls::~CoreCalls() = default;

CoreCalls &CoreCalls::instance() {
    static CoreCalls real;
    CoreCalls *fake = installed();
    return fake ? *fake : real;
}

void CoreCalls::setInstance(CoreCalls *calls) {
    installed() = calls;
}

bool CoreCalls::validatePairUrl(const QString &url) {
    return tvm::device::validatePairUrl(url);
}

std::shared_ptr<PairingAccept> CoreCalls::newPairingAccept() {
    return PairingAcceptImpl::create();
}

bool CoreCalls::validateWebUrl(const QString &url) {
    return tvm::user::validateWebUrl(url);
}

QFuture<GeneratedPassword> CoreCalls::generatePassword() {
    return tvm::passwd::generatePassword(passphraseWords);
}

QFuture<std::vector<GeneratedPassword>>
CoreCalls::generatePasswordList(const PasswordGenerator &generator) {
    return tvm::passwd::generatePasswordList(generator);
}

QFuture<GeneratedPassword> CoreCalls::measureEntropy(const QString &password) {
    return tvm::passwd::measureEntropy(password, {});
}

QFuture<GeneratedPassword> CoreCalls::measureEntropyWith(const QString &password,
                                                         const std::vector<QString> &userInputs) {
    return tvm::passwd::measureEntropy(password, userInputs);
}

QFuture<bool> CoreCalls::passwordHashExists(const QString &sha1Hex, const QString &server) {
    return tvm::passwd::passwordHashExists(sha1Hex, server);
}

QFuture<QByteArray> CoreCalls::qrImage(const QString &text) {
    return QrCode::getQrImage(text);
}

QFuture<AccountInfo> CoreCalls::importBackupArchive(const QString &filePath,
                                                    const RestoreOptions &options) {
    return AccountUserImpl::importBackupArchive(filePath, options);
}

QFuture<Summary> CoreCalls::readVaultSummary(const QString &filePath) {
    return AccountUserImpl::readVaultSummary(filePath);
}

QFuture<Inventory> CoreCalls::restoreArchiveInventory(const QByteArray &archiveBytes) {
    return AccountUserImpl::restoreArchiveInventory(archiveBytes);
}

QFuture<SyncStatus> CoreCalls::serverStatus(User &user, const QString &url) {
    return user.account().serverStatus(url);
}

QFuture<bool> CoreCalls::verifyPassword(User &user, const QString &password) {
    return user.account().verify(password);
}

void CoreCalls::updateKeyringPasswordIfExists(const QString &address, const QString &password) {
    tvm::keyring::updateKeyringPasswordIfExists(address, password);
}

QFuture<TotpState> CoreCalls::totpState(const QString &url) {
    return tvm::totp::getTotpState(url);
}

QFuture<Secret> CoreCalls::totpSecretByUri(const QString &url) {
    return tvm::totp::getTotpSecretByUri(url);
}
