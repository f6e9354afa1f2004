#include "onboarding/SigninButtonActions.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "onboarding/AddAccountButton.h"
#include "onboarding/SwitchAccountButton.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton *textButton(const QString &text, const QString &key, std::function<void()> action,
                        QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(key);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

} // namespace

bool SigninButtonActions::deviceOffered(const AuthenticationState &state) {
    return state.canAuthenticate && state.isSupported && state.deviceSignin &&
           !state.multiFactorSignin;
}

bool SigninButtonActions::isPasswordRoad(bool usePassword, const AuthenticationState &state) {
    return usePassword || !state.deviceSignin || state.multiFactorSignin;
}

SigninButtonActions::SigninButtonActions(Options options, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signin-actions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(32);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (options.accounts.isEmpty()) {
        row->addWidget(new AddAccountButton(true, this));
        return;
    }
    if (!options.state) {
        row->addWidget(new AddAccountButton(false, this));
        return;
    }
    const AppLocalizations &texts = controlCatalogue(parent);
    const AuthenticationState &state = *options.state;
    if (isPasswordRoad(options.usePassword, state)) {
        if (deviceOffered(state))
            row->addWidget(textButton(texts.useDevice(), QStringLiteral("signin:use-device"),
                                      options.onUseDevice, this));
    } else {
        row->addWidget(textButton(texts.usePassword(), QStringLiteral("signin:use-password"),
                                  options.onUsePassword, this));
    }
    if (options.accounts.size() < 2)
        row->addWidget(new AddAccountButton(false, this));
    else
        row->addWidget(new SwitchAccountButton(options.onSwitchAccount, this));
}
