/*
 * Stacks the given widgets in a column above a flat button that navigates to "/"; everything is
 * parented to the body and goes with it.
 */
#include "shell/ErrorBody.h"

#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"

#include <QPushButton>
#include <QVBoxLayout>

ErrorBody::ErrorBody(const QList<QWidget *> &children, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("error-body"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    for (QWidget *child : children) {
        child->setParent(this);
        layout->addWidget(child);
    }
    auto *home = new QPushButton(AppContext::intlOf(parent).home(), this);
    home->setObjectName(QStringLiteral("error-body:home"));
    home->setFlat(true);
    layout->addWidget(home, 0, Qt::AlignTrailing);
    // Takes the spare height, so the children and the button stay together at the top.
    layout->addStretch(1);
    connect(home, &QPushButton::clicked, this, [] { AppContext::go(QStringLiteral("/")); });
}
