#include "secret_forms/fields/CustomField.h"

#include "ffi/api/types/Union.h"
#include "helpers/LocalFileSecret.h"
#include "model/Clock.h"

#include <QDateTime>

#include <atomic>
#include <stdexcept>

namespace {

SecretType kindOf(FieldType type) {
    switch (type) {
    case FieldType::Note:
        return SecretType::note;
    case FieldType::Password:
        return SecretType::password;
    case FieldType::Link:
        return SecretType::link;
    case FieldType::Attachment:
        return SecretType::file;
    }
    throw std::invalid_argument("unsupported field type");
}

// Metadata of a custom field's row: never flagged, tagged or a favourite.
SecretMeta rowMeta(FieldType type, const QString &label, const Clock &clock) {
    SecretMeta meta;
    meta.kind = kindOf(type);
    meta.flags = 0;
    meta.label = label;
    meta.lastUpdated = clock.now().toUTC().toString(Qt::ISODateWithMs);
    return meta;
}

} // namespace

QString CustomField::unsupportedSecretMessage() {
    return QStringLiteral("unsupported secret type found in user field");
}

CustomField::CustomField(QString fieldName, FieldType type, SecretRow row, QString value)
    : _fieldName(std::move(fieldName)), _type(type), _row(std::move(row)),
      _value(std::move(value)) {}

QString CustomField::nextFieldName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("custom_field_") + QString::number(++counter);
}

std::shared_ptr<CustomField> CustomField::getField(SecretRow row) {
    QString name = nextFieldName();
    const Secret &secret = *row.secret;
    std::optional<std::pair<FieldType, QString>> typed;
    if (const auto *note = secret.as<Secret_Note>())
        typed = {FieldType::Note, note->text};
    else if (const auto *password = secret.as<Secret_Password>())
        typed = {FieldType::Password, password->password};
    else if (const auto *link = secret.as<Secret_Link>())
        typed = {FieldType::Link, link->url};
    else if (const auto *file = secret.as<Secret_File>())
        typed = {FieldType::Attachment, file->name};
    if (!typed)
        throw std::invalid_argument(unsupportedSecretMessage().toStdString());
    return std::shared_ptr<CustomField>(
        new CustomField(std::move(name), typed->first, std::move(row), typed->second));
}

std::shared_ptr<CustomField> CustomField::newCustomField(QString label, FieldType type) {
    QString name = nextFieldName();
    SecretRow row = getFieldForType(label, type, std::nullopt, Clock::system());
    return std::shared_ptr<CustomField>(new CustomField(std::move(name), type, std::move(row), {}));
}

SecretRow CustomField::getFieldForType(const QString &label, FieldType type,
                                       std::optional<Secret> secret, const Clock &clock) {
    SecretRow row;
    row.meta = rowMeta(type, label, clock);
    if (secret) {
        row.secret = std::move(*secret);
        return row;
    }
    switch (type) {
    case FieldType::Note:
        row.secret = Secret(Secret_Note{});
        break;
    case FieldType::Link:
        row.secret = Secret(Secret_Link{});
        break;
    case FieldType::Password:
        row.secret = Secret(Secret_Password{});
        break;
    case FieldType::Attachment:
        row.secret = Secret(Secret_File{});
        break;
    }
    return row;
}

void CustomField::setValue(QString value) {
    _value = std::move(value);
    _changed = true;
}

void CustomField::setLabel(QString label) {
    _row = getFieldForType(label, _type, *_row.secret, Clock::system());
}

bool CustomField::getAutoFocus() {
    const bool focus = _autoFocus;
    _autoFocus = false;
    return focus;
}

QString CustomField::getFieldValue() const {
    const Secret &secret = *_row.secret;
    if (const auto *note = secret.as<Secret_Note>())
        return note->text;
    if (const auto *password = secret.as<Secret_Password>())
        return password->password;
    if (const auto *link = secret.as<Secret_Link>())
        return link->url;
    if (const auto *file = secret.as<Secret_File>())
        return file->name;
    return {};
}

QCoro::Task<SecretRow> CustomField::update(const Clock *clock) const {
    const Clock &now = clock ? *clock : Clock::system();
    const QString trimmed = _value.trimmed();
    const Secret &secret = *_row.secret;
    SecretRow saved;
    saved.id = _row.id;
    if (secret.is<Secret_Note>()) {
        saved.meta = rowMeta(FieldType::Note, label(), now);
        saved.secret = Secret(Secret_Note{trimmed, {}});
    } else if (const auto *link = secret.as<Secret_Link>()) {
        // Only the address is edited here: a stored link keeps its label and title.
        saved.meta = rowMeta(FieldType::Link, label(), now);
        saved.secret = Secret(Secret_Link{trimmed, link->label, link->title, {}});
    } else if (secret.is<Secret_Password>()) {
        // Spaces may belong to a password: it is saved exactly as typed.
        saved.meta = rowMeta(FieldType::Password, label(), now);
        saved.secret = Secret(Secret_Password{_value, std::nullopt, {}});
    } else if (secret.is<Secret_File>()) {
        if (!_changed)
            co_return _row;
        saved.meta = rowMeta(FieldType::Attachment, label(), now);
        saved.secret = getFileSecret(trimmed, UserData{});
    } else {
        throw std::invalid_argument(unsupportedSecretMessage().toStdString());
    }
    co_return saved;
}

QString CustomField::toString() const {
    return QStringLiteral("CustomField {type = ") + FieldTypeExtension::toString(_type) +
           QStringLiteral("}");
}
