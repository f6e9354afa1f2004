/*
 * Maps each kind of custom field to a fixed identifier and to a title taken from the localized
 * messages.
 */
#include "model/FieldType.h"

#include "l10n/AppLocalizations.h"

QString FieldTypeExtension::toString(FieldType type) {
    switch (type) {
    case FieldType::Note:
        return QStringLiteral("FieldType.Note");
    case FieldType::Password:
        return QStringLiteral("FieldType.Password");
    case FieldType::Link:
        return QStringLiteral("FieldType.Link");
    case FieldType::Attachment:
        return QStringLiteral("FieldType.Attachment");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn about a kind without a case.
    return {};
}

QString FieldTypeExtension::title(FieldType type, const AppLocalizations &messages) {
    switch (type) {
    case FieldType::Note:
        return messages.note();
    case FieldType::Password:
        return messages.passwordInput();
    case FieldType::Link:
        return messages.link();
    case FieldType::Attachment:
        return messages.attachment();
    }
    return {};
}
