#pragma once

#include "controls/PopupMenuCallback.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"

#include <QList>

class QWidget;
class User;

// The entries a secret's type adds to the actions menu of the view page:
// "Download" for certificates and credential lists, "Copy all" for banks,
// "Export vCard" for contacts; none for the other types. They carry no
// control key. context: the widget whose dialogs and toasts they use.
QList<PopupMenuCallback> getExtraActions(QWidget *context, User &user, const Summary &folder,
                                         const SecretData &secret);
