#include "secret_forms/forms/PasswordForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/PassphraseFormCell.h"
#include "l10n/AppLocalizations.h"

PasswordForm::PasswordForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("password"), true, parent) {
    const std::optional<PasswordFormRecord> &initial = initialValue();
    beginCells();
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;

    PassphraseFormCell::PassOptions pass;
    pass.name = QStringLiteral("passphrase");
    pass.formKey = formKey();
    pass.fieldKey = key(QStringLiteral("password-input"));
    pass.cellDecoration = cellDecoration(isReadOnly() && leftOut(comment));
    pass.label = controlCatalogue(this).passwordInput();
    pass.errorText = errors().value(pass.name);
    pass.readOnly = isReadOnly();
    if (initial)
        pass.initialValue = initial->password;
    pass.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    pass.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("passphrase"), value);
    };
    pass.readOnlyPopupMenuItems = copyMenu(pass.initialValue);
    pass.options.viewable = true;
    pass.options.passwordAssistant = !isReadOnly();
    addCell(new PassphraseFormCell(std::move(pass)));
    endCells(std::move(comment));
}

QCoro::Task<PasswordFormRecord> PasswordForm::getFormDataType(FormData data) {
    PasswordFormRecord record;
    record.folder = folderOf(data, context().folder);
    record.name = text(data, QStringLiteral("name"));
    record.password = text(data, QStringLiteral("passphrase"));
    record.tags = recordTags();
    record.flags = flags();
    UserData userData =
        co_await buildUserData(getOptionalFieldValue(data, QStringLiteral("comment")));
    record.userData = std::move(userData);
    co_return record;
}
