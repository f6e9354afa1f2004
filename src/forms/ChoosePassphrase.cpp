#include "forms/ChoosePassphrase.h"

#include "controls/ControlCatalogue.h"
#include "controls/TabOrder.h"
#include "forms/ChoosePassphraseForm.h"
#include "forms/FormKeys.h"
#include "forms/FormNavigation.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QPointer>
#include <QVBoxLayout>

ChoosePassphrase::ChoosePassphrase(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)),
      _type(_options.initialType.value_or(PassphraseSelectionType::generated)),
      _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("choose-passphrase"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(16);
    _column->setAlignment(Qt::AlignTop);
    _typeChoice =
        new ChoosePassphraseType([this](PassphraseSelectionType t) { choose(t); }, _type, this);
    _column->addWidget(_typeChoice);
    buildForm();
    for (QWidget *child : _options.children)
        _column->addWidget(child);
    buildNavigation();
}

void ChoosePassphrase::choose(PassphraseSelectionType type) {
    const bool switched = type != _type;
    _type = type;
    // A re-tapped tile drops the password too: Next waits for the form again.
    _password.reset();
    if (switched) {
        buildForm();
    }
    buildNavigation();
    // The same tile again: its form generates nothing new by itself, so it
    // tells the password it holds once more, or Next would wait for ever.
    if (!switched && _form)
        _form->reportAgain();
}

void ChoosePassphrase::buildForm() {
    int at = 1;
    if (_form) {
        at = _column->indexOf(_form);
        _column->removeWidget(_form);
        _form->hide();
        _form->deleteLater();
    }
    const bool generated = _type == PassphraseSelectionType::generated;
    FormWidgetState::Options o;
    o.formKey = generated ? &FormKeys::chooseGeneratedPassphraseFormKey()
                          : &FormKeys::chooseManualPassphraseFormKey();
    o.key = generated ? &FormKeys::chooseGeneratedPassphraseForm()
                      : &FormKeys::chooseManualPassphraseForm();
    o.autofocusField = QStringLiteral("passphrase");
    QPointer<ChoosePassphrase> self(this);
    _form = new ChoosePassphraseForm(
        o, generated,
        [self](const std::optional<GeneratedPassword> &p) {
            if (self)
                self->passwordReported(p);
        },
        std::nullopt,
        [self](ChoosePassphraseFormState state) -> QCoro::Task<std::optional<bool>> {
            if (self && self->_options.onChoose)
                self->_options.onChoose(state.passphrase);
            co_return true;
        });
    _column->insertWidget(at, _form);
    keepTabOrder();
}

void ChoosePassphrase::passwordReported(const std::optional<GeneratedPassword> &password) {
    _password = password;
    if (isStrong() != _navigationStrong)
        buildNavigation();
}

void ChoosePassphrase::buildNavigation() {
    // Made once; Next turns on and off in place.
    const bool strong = isStrong();
    if (_navigation && strong == _navigationStrong)
        return;
    _navigationStrong = strong;
    std::function<void()> onNext;
    if (strong) {
        QPointer<ChoosePassphrase> self(this);
        onNext = [self] {
            if (!self || !self->_form)
                return;
            // The pipeline refuses a second submission while one runs.
            detached(self->_form->submit(), QStringLiteral("choose password"));
        };
    }
    if (_navigation) {
        _navigation->setOnNext(std::move(onNext));
        return;
    }
    FormNavigation::Options n;
    n.cancelLabel = controlCatalogue(this).back();
    n.onNext = std::move(onNext);
    _navigation = new FormNavigation(std::move(n), this);
    _column->addWidget(_navigation);
    keepTabOrder();
}

void ChoosePassphrase::keepTabOrder() {
    // A rebuilt form or Next joins the end of the window's focus chain, after
    // the app bar; Tab follows the column instead.
    QList<QWidget *> stops;
    for (int i = 0; i < _column->count(); ++i) {
        if (QWidget *part = _column->itemAt(i)->widget())
            stops << TabOrder::stopsIn(part, this);
    }
    TabOrder::chain(stops);
}
