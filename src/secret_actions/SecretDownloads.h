#pragma once

#include "ffi/api/types/Credential.h"
#include "ffi/api/types/SecretData.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

class QWidget;

// Offers a certificate (label + ".pem") for saving; other secrets do
// nothing. Saved: toast; cancelled: nothing; failed: banner.
QCoro::Task<void> downloadCertificate(QWidget *context, SecretData secret);
// Offers a credential list (label + ".txt", UTF-8) for saving; as above.
QCoro::Task<void> downloadCredentialList(QWidget *context, SecretData secret);

// Each credential as name, "=", value and a line feed, in order.
QString getCredentialValues(const std::vector<Credential> &items);
