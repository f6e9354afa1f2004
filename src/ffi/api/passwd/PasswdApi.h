#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "ffi/api/types/PasswordGenerator.h"

#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Password generation, strength and the breach check.
namespace tvm::passwd {

// A passphrase of `wordCount` words.
QFuture<GeneratedPassword> generatePassword(uint8_t wordCount);
QFuture<std::vector<GeneratedPassword>> generatePasswordList(const PasswordGenerator &generator);
// `userInputs` are words that count against the password.
QFuture<GeneratedPassword> measureEntropy(const QString &password,
                                          const std::vector<QString> &userInputs);
// Whether the breach service at `server` (its default when absent) knows the
// hexadecimal SHA-1 digest `passwordHash`.
QFuture<bool> passwordHashExists(const QString &passwordHash, const std::optional<QString> &server);

} // namespace tvm::passwd
