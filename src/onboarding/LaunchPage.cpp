/*
 * Builds the launch page once, in its constructor: title, strapline and sign-in actions go into
 * one column, which LogoLayout then places under the logo. The page keeps no state and handles no
 * clicks itself; SigninButtonActions does what follows from a press.
 */
#include "onboarding/LaunchPage.h"

#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "onboarding/LogoLayout.h"
#include "onboarding/SigninButtonActions.h"

#include <QLabel>
#include <QVBoxLayout>

LaunchPage::LaunchPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LaunchPage"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("Tolven Marrisca"), content);
    title->setObjectName(QStringLiteral("launch:title"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setPixelSize(48);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;")
                             .arg(ThemeColors::current().textSecondary().name(QColor::HexArgb)));
    column->addWidget(title);

    auto *strapline = new QLabel(texts.strapline(), content);
    strapline->setObjectName(QStringLiteral("launch:strapline"));
    strapline->setTextFormat(Qt::PlainText);
    strapline->setAlignment(Qt::AlignCenter);
    strapline->setWordWrap(true);
    QFont straplineFont = strapline->font();
    straplineFont.setPixelSize(24);
    strapline->setFont(straplineFont);
    // name() without a format leaves the alpha out, so 0xFF3970E9 becomes #3970e9. Nothing is
    // lost, as the alpha is FF, fully opaque.
    strapline->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor::fromRgba(straplineColor).name()));
    column->addWidget(strapline);
    // Comes on top of the column's own spacing of 16, so the button stands 32 below the strapline.
    column->addSpacing(16);
    // The options stay at their defaults: no accounts are passed, unlike on the account chooser.
    column->addWidget(new SigninButtonActions({}, content), 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Asks for the larger top margin and for the update button. LogoLayout looks for the model
    // from the parent given here, so this page must already stand within the model's scope.
    layout->addWidget(new LogoLayout(content, false, true, this));
}
