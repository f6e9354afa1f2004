/*
 * Builds the step in which the person acknowledges their responsibility and lets them go on only
 * while the acknowledgement is on. setAccepted keeps _accepted, the switch and the Next button in
 * step. Next starts disabled in either case; when the acknowledgement was given earlier, the first
 * showEvent arranges for it to be enabled. A click on Next hands the result to the new account's
 * state as a transition.
 */
#include "onboarding/CreateAccountAcceptResponsibility.h"

#include "controls/ControlCatalogue.h"
#include "controls/LabeledSwitch.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/ports/AppNavigator.h"
#include "onboarding/AcceptBullet.h"
#include "onboarding/AgreeTerms.h"
#include "onboarding/SignupStepTitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CreateAccountAcceptResponsibility::CreateAccountAcceptResponsibility(AppModel &model, bool accepted,
                                                                     QWidget *parent)
    : QWidget(parent), _model(model), _accepted(accepted) {
    setObjectName(QStringLiteral("CreateAccountAcceptResponsibility"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SignupStepTitle(texts.signupStepAccept(), this));
    auto *notice = new QLabel(texts.signupNotice(), this);
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    column->addWidget(notice);

    auto *bullets = new QVBoxLayout;
    bullets->setSpacing(8);
    bullets->addWidget(new AcceptBullet(oneGlyph, texts.signupPrivateSpace(), this));
    bullets->addWidget(new AcceptBullet(twoGlyph, texts.signupEncryptionPassword(), this));
    bullets->addWidget(new AcceptBullet(threeGlyph, texts.signupLocalFirst(), this));
    column->addLayout(bullets);

    // setAccepted uses both _switch and _next, and _next is created further down, so this callback
    // may run only after the constructor has finished.
    _switch = new LabeledSwitch(
        texts.signupAcknowledgement(), accepted, [this](bool value) { setAccepted(value); }, this);
    _switch->setObjectName(QStringLiteral("accept-responsibility"));
    column->addWidget(_switch);

    auto *row = new QHBoxLayout;
    row->setSpacing(32);
    row->addWidget(new AgreeTerms(this), 1);
    _next = new QPushButton(texts.next(), this);
    _next->setObjectName(QStringLiteral("form-submit"));
    // Next has no action until the acknowledgement is given; coming back
    // with it given, the action arrives after the first frame.
    _next->setEnabled(false);
    // The flag is tested here too, so the transition depends on the acknowledgement itself and not
    // only on the state of the button.
    connect(_next, &QPushButton::clicked, this, [this] {
        if (_accepted)
            _model.newAccount().transition(NewAccountAcceptedResponsibility{},
                                           AppNavigator::current());
    });
    row->addWidget(_next, 0, Qt::AlignVCenter);
    column->addLayout(row);
}

void CreateAccountAcceptResponsibility::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the page is shown again. Only the first one may enable Next;
    // from then on the switch decides.
    if (_shownOnce)
        return;
    _shownOnce = true;
    if (_accepted) {
        QPointer<CreateAccountAcceptResponsibility> self(this);
        // A timer of zero fires once control is back in the event loop. Until then the person may
        // have turned the switch off or left the page, so both are tested again: with the switch
        // already off, Next stays disabled.
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible() && self->_accepted)
                self->_next->setEnabled(true);
        });
    }
}

void CreateAccountAcceptResponsibility::setAccepted(bool accepted) {
    _accepted = accepted;
    _switch->setValue(accepted);
    _next->setEnabled(accepted);
}
