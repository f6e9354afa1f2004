#include "model/FieldType.h"

#include "model/ports/MessageCatalogue.h"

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
    return {};
}

QString FieldTypeExtension::title(FieldType type, const MessageCatalogue &messages) {
    switch (type) {
    case FieldType::Note:
        return messages.message(QStringLiteral("note"));
    case FieldType::Password:
        return messages.message(QStringLiteral("passwordInput"));
    case FieldType::Link:
        return messages.message(QStringLiteral("link"));
    case FieldType::Attachment:
        return messages.message(QStringLiteral("attachment"));
    }
    return {};
}
