/*
 * Builds the warning box shown over a login and works out where its link leads. The constructor
 * lays out the icon, the title with one notice under it, and a "Learn more" button if
 * learnMoreUrl() gives a usable address. paintEvent() draws the rounded background behind these
 * children, in a colour picked from the current theme.
 */
#include "vault/view/SecurityAlert.h"

#include "colors/ThemeColors.h"
#include "forms/LinkLauncher.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/build/BuildSettings.h"
#include "navigation/AppContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

SecurityAlert::SecurityAlert(bool breached, bool weak, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("security-alert"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    auto *icon = new GlyphIcon(warningGlyph, this);
    icon->setColor(QColor::fromRgba(warningColor));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *title = new QLabel(texts.securityAlertTitle(), this);
    title->setObjectName(QStringLiteral("security-alert:title"));
    // Plain text keeps QLabel from reading markup into the words; its default format guesses.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    // With both flags set the breach text is shown; with neither the notice is an empty label
    // under the title.
    auto *notice = new QLabel(breached ? texts.passwordBreachNotice()
                                       : (weak ? texts.passwordWeakNotice() : QString()),
                              this);
    notice->setObjectName(QStringLiteral("security-alert:notice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    column->addWidget(notice);
    row->addLayout(column, 1);

    const QUrl learnMore = learnMoreUrl();
    if (learnMore.isValid() && !learnMore.isEmpty()) {
        auto *button = new QPushButton(texts.learnMore(), this);
        button->setObjectName(QStringLiteral("security-alert:learn-more"));
        button->setProperty("variant", QStringLiteral("text"));
        // The address is captured by value, since the local is gone by the time of a click.
        connect(button, &QPushButton::clicked, this,
                [learnMore] { LinkLauncher::open(learnMore.toString()); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
}

QUrl SecurityAlert::learnMoreUrl() {
    QUrl site = BuildSettings::websiteUrl();
    if (site.isEmpty() || !site.isValid())
        return {};
    // Trailing slashes go first so that the joined path has no double slash: "/app/" becomes
    // "/app" and then "/app/docs/user-guide/security/alerts", while "/" becomes empty and gives
    // "/docs/user-guide/security/alerts".
    QString path = site.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    site.setPath(path + QStringLiteral("/docs/user-guide/security/alerts"));
    return site;
}

void SecurityAlert::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The theme is read at each paint, so a repaint after a theme change picks up the other
    // background.
    painter.setBrush(
        QColor::fromRgba(ThemeColors::current().isDarkTheme() ? darkBackground : lightBackground));
    painter.drawRoundedRect(rect(), radius, radius);
}
