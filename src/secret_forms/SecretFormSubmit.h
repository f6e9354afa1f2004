#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "model/Clock.h"
#include "secret_forms/records/SecretFormRecord.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class User;

// The submit handlers a secret form is given: they turn the record the form
// hands over into metadata and a secret, and save them through the secret
// actions, which show progress, failures, navigation and toasts. A handler
// completes with no value (the form keeps its input either way).
using SecretFormSubmit = std::function<QCoro::Task<std::optional<bool>>(SecretFormRecord record)>;
// Told the folder the secret now lives in and the secret as saved.
using SecretSavedCallback = std::function<void(const Summary &folder, const SecretData &secret)>;

// Creates a secret of `type` in the record's folder and opens it. A chosen
// path that is not a regular file shows in the error banner; nothing is
// created.
SecretFormSubmit getNewFormSubmit(User &user, QString location, SecretType type,
                                  const Clock &clock = Clock::system());

// Saves an edit of the stored secret that lies in `folder`, moving it to the
// record's folder when that differs; onSaved hears of a successful save. A
// chosen path that is not a regular file shows in an error toast; nothing is
// saved.
SecretFormSubmit getEditFormSubmit(User &user, QString location, Summary folder,
                                   SecretData secretData, SecretFormRecord initial,
                                   SecretSavedCallback onSaved,
                                   const Clock &clock = Clock::system());
