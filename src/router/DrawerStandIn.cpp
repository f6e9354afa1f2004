/*
 * Fills the modal drawer with a short column of flat buttons, each of which navigates to its own
 * location. One table supplies both the path and the translated title, so a new row needs only a
 * new entry there.
 */
#include "router/DrawerStandIn.h"

#include "l10n/AppLocalizations.h"
#include "model/ports/AppNavigator.h"
#include "router/AppContext.h"

#include <QPushButton>
#include <QVBoxLayout>

DrawerStandIn::DrawerStandIn(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("drawer:stand-in"));
    const AppLocalizations &intl = AppContext::intlOf(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("all-secrets"), intl.all()},
        {QStringLiteral("favorites"), intl.favorites()},
        {QStringLiteral("settings"), intl.settings()},
    };
    for (const auto &[path, title] : rows) {
        auto *row = new QPushButton(title, this);
        row->setObjectName(QStringLiteral("drawer:row:") + path);
        row->setProperty("variant", QStringLiteral("text"));
        row->setFlat(true);
        // The path serves twice: "settings" gives the object name "drawer:row:settings" and the
        // location "/settings". The click handler keeps its own copy, since this string ends with
        // the loop pass.
        const QString location = QLatin1Char('/') + path;
        connect(row, &QPushButton::clicked, this,
                [this, location] { AppNavigator::navigate(this, location); });
        column->addWidget(row);
    }
    // Takes the spare height, so the rows stay together at the top.
    column->addStretch();
}

QWidget *makeModalDrawerContent(QWidget *parent) {
    return new DrawerStandIn(parent);
}
