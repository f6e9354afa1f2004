/*
 * Turns a stored login into form cells and the submitted values back into a record. The
 * constructor adds the user name, password and, unless left out, website cells between beginCells
 * and endCells. getStateValidators adds the address check for the website, and getFormDataType
 * reads the values back by cell name, so a name changed on one side must change on the other.
 */
#include "secret_forms/forms/AccountForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/TextFormCell.h"
#include "forms/UrlFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"

#include <QPointer>

namespace {

// A plain coroutine: the web-address check is one synchronous core call.
QCoro::Task<std::optional<QString>> checkWebsite(QPointer<AccountForm> form, QVariant value) {
    // An empty website passes without a core call, as the cell is optional. The form is held
    // weakly because it may be gone when the check runs; nothing suspends below, so this one test
    // covers every later use.
    if (!form || value.isNull() || value.toString().isEmpty())
        co_return std::nullopt;
    if (CoreCalls::instance().validateWebUrl(value.toString()))
        co_return std::nullopt;
    const QString message = controlCatalogue(form).mustBeUrl();
    form->setError(QStringLiteral("website"), message);
    co_return message;
}

} // namespace

AccountForm::AccountForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("login"), true, parent) {
    const AppLocalizations &messages = controlCatalogue(this);
    const std::optional<AccountFormRecord> &initial = initialValue();
    beginCells();

    const std::optional<QString> website = initial ? initial->website : std::nullopt;
    // Not const because endCells takes it by move, so leftOut(comment) has to be asked before that
    // last call.
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;
    // In the view mode the last cell shown closes the group.
    const bool passwordLast = isReadOnly() && leftOut(website) && leftOut(comment);

    TextFormCell::TextOptions user;
    user.name = QStringLiteral("account");
    user.formKey = formKey();
    user.fieldKey = key(QStringLiteral("username-input"));
    user.cellDecoration = cellDecoration(false);
    user.label = messages.usernameInput();
    user.errorText = errors().value(user.name);
    user.readOnly = isReadOnly();
    user.autofocus = autofocusField() == user.name;
    if (initial)
        user.initialValue = initial->account;
    user.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    user.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("account"), value);
    };
    // Reads initialValue, so it has to come after the value is set.
    user.readOnlyPopupMenuItems = copyMenu(user.initialValue);
    addCell(new TextFormCell(std::move(user)));

    addPasswordCell(initial ? std::optional<QString>(initial->passphrase) : std::nullopt,
                    passwordLast);

    if (!leftOut(website)) {
        UrlFormCell::UrlOptions url;
        url.name = QStringLiteral("website");
        url.formKey = formKey();
        url.fieldKey = key(QStringLiteral("website-input"));
        // With a website but no comment, a read-only form has passwordLast false and this true, so
        // exactly one cell closes the group.
        url.cellDecoration = cellDecoration(isReadOnly() && leftOut(comment));
        url.label = messages.websiteInput();
        url.errorText = errors().value(url.name);
        url.optional = true;
        url.readOnly = isReadOnly();
        url.autofocus = autofocusField() == url.name;
        url.initialValue = website;
        url.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
        url.readOnlyPopupMenuItems = copyMenu(website);
        auto *cell = new UrlFormCell(std::move(url));
        // Read-only, the address is a link without a field of its own.
        if (isReadOnly())
            cell->setObjectName(key(QStringLiteral("website-input")));
        addCell(cell);
    }
    endCells(std::move(comment));
}

FormWidgetState::Validators AccountForm::getStateValidators() {
    // Starts from the base class's validators so that its checks stay in force beside the
    // website's. The lambda keeps a QPointer, as a validator can outlive the form.
    Validators validators = SecretFormWidget::getStateValidators();
    QPointer<AccountForm> self(this);
    validators.insert(QStringLiteral("website"),
                      [self](QVariant value) { return checkWebsite(self, std::move(value)); });
    return validators;
}

QCoro::Task<AccountFormRecord> AccountForm::getFormDataType(FormData data) {
    AccountFormRecord record;
    fillShared(record, data);
    record.account = text(data, QStringLiteral("account"));
    record.passphrase = text(data, QStringLiteral("passphrase"));
    record.website = getOptionalFieldValue(data, QStringLiteral("website"));
    // All values are read before this await; after it only the local record is used, never a
    // member of the form.
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
