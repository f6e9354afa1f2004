#pragma once

#include "ffi/api/types/Summary.h"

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
};
