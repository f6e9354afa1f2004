#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/vcard/Kind.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;
class User;

// The contacts the secret-forms page shows: a person (at the top, or
// scrolled to its occasion group, open or closed), an organisation and a group whose members are
// contacts of the account.
struct ContactSample {
    SecretData stored;
    Kind kind = Kind::individual;
    bool collapseOccasion = false;
    // Scrolled so that the occasion group shows.
    bool showOccasion = false;
};

// The sample of that --type name; none for a name that is not a contact's.
std::optional<ContactSample> contactSample(const QString &type);
QString contactSampleNames();
// Stores what the sample refers to (a group's members) in the account.
QCoro::Task<void> prepareContactSample(User *user, ContactSample &sample);
// Once shown: closes the occasion group and scrolls to it when the sample
// asks for it.
void finishContactSample(QWidget *window, const ContactSample &sample);
