#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QString>

class User;

// Asks for an "otpauth:" address and creates the authenticator it names in
// the folder, then opens it.
QCoro::Task<void> importOtpAuthUrl(User &user, QString location, Summary folder);

// Creates the authenticator of an "otpauth:" address: an address the core
// library rejects shows its error in the banner; a parsed secret that is no
// authenticator does nothing.
QCoro::Task<void> importTotpSecret(User &user, QString location, QString url, Summary folder);
