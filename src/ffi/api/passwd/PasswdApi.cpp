/*
 * Forwards password generation, strength measuring and the breach lookup to the core library, each
 * answering through a future. A generated password and a measured one share the result type
 * GeneratedPassword, so callers can treat both alike.
 */
#include "ffi/api/passwd/PasswdApi.h"

#include "ffi/CoreLibApi.h"

namespace tvm::passwd {

// The count is eight bits wide: an int of 256 passed here would arrive as 0, so keep it within 0
// to 255.
QFuture<GeneratedPassword> generatePassword(uint8_t wordCount) {
    return CoreLibApi::apiPasswdGeneratePassword(wordCount);
}

QFuture<std::vector<GeneratedPassword>> generatePasswordList(const PasswordGenerator &generator) {
    return CoreLibApi::apiPasswdGeneratePasswordList(generator);
}

QFuture<GeneratedPassword> measureEntropy(const QString &password,
                                          const std::vector<QString> &userInputs) {
    return CoreLibApi::apiPasswdMeasureEntropy(password, userInputs);
}

// Takes the digest, not the password: the caller hashes first.
QFuture<bool> passwordHashExists(const QString &passwordHash,
                                 const std::optional<QString> &server) {
    return CoreLibApi::apiPasswdPasswordHashExists(passwordHash, server);
}

} // namespace tvm::passwd
