#include "forms/ChoosePassphraseForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/CopyValueMenuItem.h"
#include "forms/DicewareFormCell.h"
#include "forms/PassphraseFormCell.h"
#include "forms/PassphraseQualityFormCell.h"
#include "forms/StrengthMeasurer.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>
#include <QVBoxLayout>

ChoosePassphraseForm::ChoosePassphraseForm(Options options, bool generated,
                                           PasswordHandler onPassword,
                                           std::optional<ChoosePassphraseFormState> initialValue,
                                           SubmitHandler onSubmit, QWidget *parent)
    : FormWidget(std::move(options), std::move(initialValue), std::move(onSubmit), parent),
      _onPassword(std::move(onPassword)),
      _measurer(
          new StrengthMeasurer([this](const GeneratedPassword &p) { setPassword(p); }, this)) {
    const AppLocalizations &messages = controlCatalogue(parent);
    if (generated) {
        DicewareFormCell::DiceOptions d;
        d.formKey = formKey();
        d.label = messages.passwordInput();
        QPointer<ChoosePassphraseForm> self(this);
        d.readOnlyPopupMenuItems = {copyValueMenuItem(this, menuValueNow([self] {
                                                          return self && self->_password
                                                                     ? self->_password->password
                                                                     : QString();
                                                      }))};
        d.onGenerated = [this](const GeneratedPassword &p) { setPassword(p); };
        _diceware = new DicewareFormCell(std::move(d));
        cellsLayout()->addWidget(_diceware);
    } else {
        PassphraseFormCell::PassOptions p;
        p.name = QStringLiteral("passphrase");
        p.formKey = formKey();
        p.cellDecoration.first = true;
        p.label = messages.passwordInput();
        p.errorText = errors().value(QStringLiteral("passphrase"));
        p.readOnly = isReadOnly();
        p.autofocus = autofocusField() == QStringLiteral("passphrase");
        if (this->initialValue())
            p.initialValue = this->initialValue()->passphrase;
        p.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
        p.validator = [this](const QVariant &value) {
            return requiredValidator(QStringLiteral("passphrase"), value);
        };
        p.options.viewable = true;
        p.options.passwordAssistant = true;
        p.onChanged = [this](const QString &text) {
            // Until the new text is measured its strength is unknown.
            _password.reset();
            if (_onPassword && !text.isEmpty())
                _onPassword(std::nullopt);
            _measurer->measure(text);
        };
        _typed = new PassphraseFormCell(std::move(p));
        cellsLayout()->addWidget(_typed);
    }
    _quality = new PassphraseQualityFormCell(std::nullopt);
    cellsLayout()->addWidget(_quality);
}

void ChoosePassphraseForm::setPassword(const GeneratedPassword &password) {
    _password = password;
    _quality->setPassword(_password);
    if (_onPassword)
        _onPassword(_password);
}

void ChoosePassphraseForm::reportAgain() {
    if (_password && _onPassword)
        _onPassword(_password);
}

QCoro::Task<ChoosePassphraseFormState> ChoosePassphraseForm::getFormDataType(FormData data) {
    co_return ChoosePassphraseFormState{dataValue(data, QStringLiteral("passphrase")).toString()};
}
