#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class User;

// The name checks a secret form is given: whether a name is free in a
// folder. The form asks about the folder its folder cell names at the time,
// and asks again when that cell changes.
using SecretAvailabilityCheck = std::function<QCoro::Task<bool>(QString name, Summary folder)>;

// Free when no secret of the folder has the trimmed name.
SecretAvailabilityCheck checkNewSecretAvailability(User &user);
// The same, leaving the edited secret itself out, so that its own name is free.
SecretAvailabilityCheck checkEditSecretAvailability(User &user, const SecretData &secretData);
