#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/vcard/Kind.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class CustomField;
class QWidget;

// Open the type choosers over the window's pages and answer the choice, or
// nothing when dismissed (also when the window's content goes away).
QCoro::Task<std::optional<SecretType>> openSecretTypeDialog(QWidget *context);
QCoro::Task<std::optional<Kind>> openContactTypeDialog(QWidget *context);
// The type and label of a new custom field: an empty field, or null.
QCoro::Task<std::shared_ptr<CustomField>> openFieldTypeDialog(QWidget *context);
