/*
 * Shows the legal sentence as rich text with three links and routes each activated link through
 * openLink(). The constructor resolves the addresses against the web site and escapes them before
 * they enter the catalogue's markup. Focus that arrives by Tab is moved on to a link.
 */
#include "onboarding/AgreeTerms.h"

#include "controls/ControlCatalogue.h"
#include "controls/Toast.h"
#include "l10n/AppLocalizations.h"
#include "model/build/BuildSettings.h"
#include "navigation/RootNavigator.h"

#include <QDesktopServices>
#include <QFocusEvent>

// The paths start with a slash and so replace the site's own path: a site address ending in /app/
// still gives /legal/terms/ directly under the host.
std::array<QUrl, 3> AgreeTerms::legalUrls() {
    const QUrl site = BuildSettings::websiteUrl();
    return {site.resolved(QUrl(QStringLiteral("/legal/privacy/"))),
            site.resolved(QUrl(QStringLiteral("/legal/terms/"))),
            site.resolved(QUrl(QStringLiteral("/legal/acceptable-use/")))};
}

// The result tells whether the link was accepted, not whether it opened: when the desktop fails, a
// message appears and true is returned.
bool AgreeTerms::openLink(const QString &link) {
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return false;
    // A link the desktop cannot open says so, rather than nothing.
    if (!QDesktopServices::openUrl(url))
        Toast::showErrorMessage(controlCatalogue(RootNavigator::main()).linkOpenError());
    return true;
}

AgreeTerms::AgreeTerms(QWidget *parent) : QLabel(parent) {
    setObjectName(QStringLiteral("signup:legal-links"));
    const std::array<QUrl, 3> urls = legalUrls();
    const auto attribute = [](const QUrl &url) {
        // Escaping after encoding keeps a quote or an ampersand in the address from ending or
        // altering the attribute.
        return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    };
    setTextFormat(Qt::RichText);
    setText(controlCatalogue(parent).signupLegalLinks(attribute(urls[0]), attribute(urls[1]),
                                                      attribute(urls[2])));
    setWordWrap(true);
    // With this off, the label emits linkActivated instead of opening the link itself, so the
    // checks in openLink() apply.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QPalette colours = palette();
    colours.setColor(QPalette::Link, QColor::fromRgba(linkColor));
    setPalette(colours);
    connect(this, &QLabel::linkActivated, this, [](const QString &link) { openLink(link); });
}

void AgreeTerms::focusInEvent(QFocusEvent *event) {
    QLabel::focusInEvent(event);
    // Focus from a mouse click or from code leaves the marked link as it is.
    const bool tabbed =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!tabbed)
        return;
    // From no link at all, QLabel starts at the first link (the last going
    // back); a link left marked from an earlier visit is forgotten first.
    setSelection(0, 0);
    QLabel::focusNextPrevChild(event->reason() == Qt::TabFocusReason);
}
