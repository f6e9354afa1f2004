#include "forms/RotatePasswordForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/CopyValueMenuItem.h"
#include "forms/NameFormCell.h"
#include "forms/PassphraseFormCell.h"
#include "forms/PassphraseQualityFormCell.h"
#include "forms/StrengthMeasurer.h"
#include "forms/UrlFormCell.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

namespace {
// Copies with the signed-in user's clipboard time-out.
PopupMenuCallback copyItem(QWidget *context, QString value) {
    return copyValueMenuItem(context, menuValueNow([value] { return value; }));
}
} // namespace

RotatePasswordForm::RotatePasswordForm(Options options, GeneratedPassword suggestion,
                                       std::function<void(const GeneratedPassword &)> onPassword,
                                       RotatePasswordFormState initialValue, SubmitHandler onSubmit,
                                       QWidget *parent)
    : FormWidget(std::move(options), initialValue, std::move(onSubmit), parent),
      _onPassword(std::move(onPassword)), _password(suggestion),
      _measurer(new StrengthMeasurer(
          [this](const GeneratedPassword &p) {
              _password = p;
              _quality->setPassword(_password);
              if (_onPassword)
                  _onPassword(p);
          },
          this)) {
    const AppLocalizations &messages = controlCatalogue(parent);

    NameFormCell::NameOptions n;
    n.name = QStringLiteral("name");
    n.formKey = formKey();
    n.fieldKey = QStringLiteral("rotate:name-input");
    n.cellDecoration.first = true;
    n.label = messages.nameInput();
    n.readOnly = true;
    n.initialValue = initialValue.name;
    n.key = QStringLiteral("rotate:name-cell");
    cellsLayout()->addWidget(new NameFormCell(std::move(n)));

    if (initialValue.website) {
        UrlFormCell::UrlOptions u;
        u.name = QStringLiteral("website");
        u.formKey = formKey();
        u.fieldKey = QStringLiteral("rotate:website-input");
        u.label = messages.websiteInput();
        u.optional = true;
        u.readOnly = true;
        u.initialValue = initialValue.website;
        u.readOnlyPopupMenuItems = {copyItem(this, *initialValue.website)};
        cellsLayout()->addWidget(new UrlFormCell(std::move(u)));
    }

    PassphraseFormCell::PassOptions current;
    current.name = QStringLiteral("current-password");
    current.formKey = formKey();
    current.fieldKey = QStringLiteral("rotate:current-password-input");
    current.label = messages.currentPasswordInput();
    current.readOnly = true;
    current.initialValue = initialValue.password;
    current.readOnlyPopupMenuItems = {copyItem(this, initialValue.password)};
    cellsLayout()->addWidget(new PassphraseFormCell(std::move(current)));

    PassphraseFormCell::PassOptions fresh;
    fresh.name = QStringLiteral("new-password");
    fresh.formKey = formKey();
    fresh.fieldKey = QStringLiteral("rotate:new-password-input");
    fresh.label = messages.newPasswordInput();
    fresh.errorText = errors().value(QStringLiteral("new-password"));
    fresh.readOnly = isReadOnly();
    fresh.autofocus = true;
    fresh.initialValue = suggestion.password;
    fresh.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    fresh.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("new-password"), value);
    };
    fresh.options.viewable = true;
    fresh.options.passwordAssistant = true;
    fresh.onChanged = [this](const QString &text) { _measurer->measure(text); };
    _newPassword = new PassphraseFormCell(std::move(fresh));
    cellsLayout()->addWidget(_newPassword);

    _quality = new PassphraseQualityFormCell(_password);
    cellsLayout()->addWidget(_quality);
}

QCoro::Task<RotatePasswordFormState> RotatePasswordForm::getFormDataType(FormData data) {
    RotatePasswordFormState record;
    record.newPassword = dataValue(data, QStringLiteral("new-password")).toString();
    co_return record;
}
