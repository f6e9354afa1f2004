#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "icons/ContextMenuRegion.h"

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;
class User;

// The context menu of a listed secret: "Edit", the type's copy item, the
// type's downloads or vCard items, and "Copy app link". Every item but the
// app link passes the verification gate first; the secret is read anew for
// each item. context is the list item: a copy after it went copies nothing.
// folder is the document's folder.
ContextMenuRegion::MenuBuilder contextMenuBuilderForDocument(QWidget *context, User &user,
                                                             QString location, Summary folder,
                                                             Document document);

// The text that a secret's copy item copies. Fails for a link secret, for
// an authenticator without an address (TotpWithoutUrl) and when the core
// library cannot compute the one-time code.
QCoro::Task<QString> getSecretCopyValue(SecretData secret);
