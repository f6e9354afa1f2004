#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <optional>

struct AccountContext;

// The decrypted contents of a file secret. When the encrypted file is missing
// from the account's file storage the file-missing dialog tells so and the
// answer is nothing; otherwise the file is decrypted in the progress overlay.
// Fails with std::invalid_argument for a secret that is not a file, and with
// the core library's failure when decrypting fails.
QCoro::Task<std::optional<QByteArray>> loadFileBuffer(AccountContext context, Summary folder,
                                                      SecretData secret);

// Decrypts a file secret and asks where to save it, offering its file name;
// a saved file is confirmed with a toast, and any failure is shown in the
// error banner. Started, not awaited. A secret that is not a file fails with
// std::invalid_argument before anything starts.
void downloadFileBuffer(AccountContext context, Summary folder, SecretData secret);
