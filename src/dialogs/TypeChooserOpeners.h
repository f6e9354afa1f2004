#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/vcard/Kind.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// Open the type choosers over the window's pages and answer the choice, or
// nothing when dismissed (also when the window's content goes away).
QCoro::Task<std::optional<SecretType>> openSecretTypeDialog(QWidget *context);
QCoro::Task<std::optional<Kind>> openContactTypeDialog(QWidget *context);
