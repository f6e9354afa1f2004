#pragma once

#include "ffi/api/types/Summary.h"

#include <functional>

class EmptyLayout;
class QWidget;

// The empty states of the secret lists, each an EmptyLayout with its texts
// and buttons. The buttons open the new-secret page under the list of the
// current location.
class EmptyStates {
public:
    // "No secrets yet", with a button for a new login.
    static EmptyLayout *emptyAllItems(QWidget *parent = nullptr);
    static EmptyLayout *emptyFavorites(QWidget *parent = nullptr);
    // By the folder's flags: archive, authenticator, contacts, else ordinary.
    static EmptyLayout *emptyFolder(const Summary &folder, QWidget *parent = nullptr);
    // typeId: the secret type's numeric id (1 to 15).
    static EmptyLayout *emptyFilterSecrets(int typeId, QWidget *parent = nullptr);
    static EmptyLayout *emptySearch(QWidget *parent = nullptr);

    // What the authenticator folder's "Import URL" runs: asks for an
    // otpauth URL and creates its secret in the folder.
    using ImportOtpAuthUrl = std::function<void(QWidget *context, const Summary &folder)>;
    static void setImportOtpAuthUrl(ImportOtpAuthUrl action);
};
