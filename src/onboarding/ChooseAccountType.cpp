/*
 * Builds the page for adding an account by placing NewAccountType inside a LogoLayout that fills
 * the page without margins.
 */
#include "onboarding/ChooseAccountType.h"

#include "onboarding/LogoLayout.h"
#include "onboarding/NewAccountType.h"

#include <QVBoxLayout>

ChooseAccountType::ChooseAccountType(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChooseAccountType"));
    auto *logo = new LogoLayout(new NewAccountType(parent), true, false, parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logo);
}
