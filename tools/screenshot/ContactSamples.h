#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/vcard/Kind.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;
class User;

// The contacts the secret-forms page shows: a person (with the occasion
// group open, or closed), an organisation and a group whose members are
// contacts of the account.
struct ContactSample {
    SecretData stored;
    Kind kind = Kind::individual;
    bool collapseOccasion = false;
};

// The sample of that --type name; none for a name that is not a contact's.
std::optional<ContactSample> contactSample(const QString &type);
QString contactSampleNames();
// Stores what the sample refers to (a group's members) in the account.
QCoro::Task<void> prepareContactSample(User *user, ContactSample &sample);
// Once shown: closes the occasion group when the sample asks for it.
void finishContactSample(QWidget *window, const ContactSample &sample);
