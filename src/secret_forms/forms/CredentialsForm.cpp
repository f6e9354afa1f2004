/*
 * Edits or shows a list of key and value pairs together with the common cells. getCredentialsList
 * builds the list widget and hooks its checks, errors and submit to this form; the constructor
 * places it first when viewing and hands it to endCells when editing. On saving, getFormDataType
 * takes the rows from the single "credentials" value, not from the fields of each row.
 */
#include "secret_forms/forms/CredentialsForm.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/CredentialExtension.h"
#include "secret_forms/forms/CredentialsList.h"

#include <QVBoxLayout>

namespace {

constexpr int listGap = 16;

QWidget *withGapAbove(QWidget *content) {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, listGap, 0, 0);
    column->setSpacing(0);
    column->addWidget(content);
    return box;
}

} // namespace

CredentialsForm::CredentialsForm(const SecretFormContext &context, QWidget *parent)
    // Rows that leave the form take their values with them: the list is
    // rebuilt under new indices whenever a row comes or goes.
    : SecretFormWidget(context, QStringLiteral("list"), true, parent) {
    const std::optional<CredentialsFormRecord> &initial = initialValue();
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;
    beginCells();
    if (isReadOnly()) {
        addCell(getCredentialsList());
        // The gap parts the list from what follows, so it is left out when neither custom fields
        // nor a comment come after. The comment is tested before endCells takes it by move.
        if (!customFields().empty() || !leftOut(comment)) {
            auto *gap = new QWidget;
            gap->setFixedHeight(listGap);
            addCell(gap);
        }
        endCells(std::move(comment));
        return;
    }
    endCells(std::move(comment), withGapAbove(getCredentialsList()));
}

CredentialsList *CredentialsForm::getCredentialsList() {
    CredentialsList::Options o;
    if (initialValue())
        o.credentials = initialValue()->values;
    // A new list starts with one empty row to fill in.
    if (!isReadOnly() && o.credentials.empty())
        o.credentials.push_back(Credential{});
    o.formKey = formKey();
    o.errorText = [this](const QString &field) { return errors().value(field); };
    o.nameValidator = [this](const QString &field, const QString &text, bool unique) {
        return checkKey(field, text, unique);
    };
    o.valueValidator = [this](const QString &field, const QString &text) {
        return checkValue(field, text);
    };
    o.readOnly = isReadOnly();
    o.onSubmit = [this] { onTextFieldSubmitted(); };
    _list = new CredentialsList(std::move(o));
    return _list;
}

// A blank key is reported as missing before uniqueness is looked at, so two blank rows do not
// count as duplicates of each other. With "host" in two rows, each finds the other and both are
// refused; "Host" and "host" are different keys.
std::optional<QString> CredentialsForm::checkKey(const QString &fieldName, const QString &text,
                                                 bool unique) {
    if (std::optional<QString> missing = checkValue(fieldName, text))
        return missing;
    if (unique)
        return std::nullopt;
    setError(fieldName, controlCatalogue(this).mustBeUnique());
    return QString();
}

std::optional<QString> CredentialsForm::checkValue(const QString &fieldName, const QString &text) {
    return requiredValidator(fieldName, text);
}

QCoro::Task<CredentialsFormRecord> CredentialsForm::getFormDataType(FormData data) {
    CredentialsFormRecord record;
    fillShared(record, data);
    // The type is tested first, so a missing value or one of another type gives a record without
    // rows. Rows keep the order of the list, where an added row stands at the top.
    const QVariant list = dataValue(data, QStringLiteral("credentials"));
    if (list.metaType() == QMetaType::fromType<QVariantList>())
        for (const QVariant &item : list.toList()) {
            const Credential row = item.value<Credential>();
            // A row left blank on both sides is no credential.
            if (CredentialExtension::isNotEmpty(row))
                record.values.push_back(row);
        }
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
