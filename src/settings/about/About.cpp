/*
 * Lays out the page from top to bottom: a box with the application's details and a web site
 * button, then the documentation and legal sections. The two static lists supply key, title and
 * path for each link, and linkRow turns each path into a full address through siteUrl. Addresses
 * and texts are worked out while the page is built and nothing is kept in members, so later
 * changes to either do not reach an existing page.
 */
#include "settings/about/About.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/AppInfo.h"
#include "controls/BorderBox.h"
#include "controls/PagePadding.h"
#include "forms/LinkLauncher.h"
#include "l10n/AppLocalizations.h"
#include "model/build/BuildSettings.h"
#include "settings/ActionSetting.h"
#include "settings/SettingsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char32_t openInNewGlyph = 0xE89E;

// A row that opens its page of the web site; the launcher's answer is not
// looked at.
QWidget *linkRow(const About::Link &link) {
    // The address is computed once, here, and copied into the tap handler, so the handler does not
    // refer to the Link, which belongs to a temporary list.
    const QUrl url = About::siteUrl(link.path);
    auto *row = new ActionSetting(ActionSetting::Options{
        .title = link.title,
        .onTap = [url] { LinkLauncher::open(url.toString(QUrl::FullyEncoded)); },
        .trailing = openInNewGlyph,
    });
    row->setObjectName(link.key);
    return row;
}

QWidget *linkSection(const QString &title, const std::vector<About::Link> &links) {
    // Rows keep the order of the links, and SettingsSection takes ownership of them.
    QList<QWidget *> rows;
    for (const About::Link &link : links)
        rows.append(linkRow(link));
    return new SettingsSection(title, rows);
}

QWidget *websiteLink(const AppLocalizations &texts) {
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(new AppInfo(false));
    auto *strapline = new QLabel(texts.strapline());
    strapline->setObjectName(QStringLiteral("about:strapline"));
    strapline->setTextFormat(Qt::PlainText);
    strapline->setWordWrap(true);
    strapline->setFont(TextStyles::bodySmall());
    // Starting from the label's own palette changes the text colour alone. The colour is read
    // once, when the page is built.
    QPalette secondary = strapline->palette();
    secondary.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
    strapline->setPalette(secondary);
    left->addWidget(strapline);
    // The stretch of 1 gives the text column all spare width, while the button keeps its own
    // width.
    row->addLayout(left, 1);
    auto *open = new QPushButton(texts.openWebsite());
    open->setObjectName(QStringLiteral("about:website"));
    const QUrl site = About::siteUrl();
    // The button is also the context object, so the connection ends with it; the address is held
    // by value.
    QObject::connect(open, &QPushButton::clicked, open,
                     [site] { LinkLauncher::open(site.toString(QUrl::FullyEncoded)); });
    row->addWidget(open, 0, Qt::AlignVCenter);
    return new BorderBox(inner);
}

} // namespace

// The keys become the rows' object names, and the paths start with a slash because siteUrl puts
// them directly behind the host.
std::vector<About::Link> About::documentationLinks(const AppLocalizations &texts) {
    return {
        {QStringLiteral("about:getting-started"), texts.gettingStarted(),
         QStringLiteral("/docs/getting-started")},
        {QStringLiteral("about:user-guide"), texts.userGuide(), QStringLiteral("/docs/user-guide")},
        {QStringLiteral("about:developer-guide"), texts.developerGuide(),
         QStringLiteral("/docs/developer")},
    };
}

std::vector<About::Link> About::legalLinks(const AppLocalizations &texts) {
    return {
        {QStringLiteral("about:privacy-policy"), texts.privacyPolicy(),
         QStringLiteral("/legal/privacy/")},
        {QStringLiteral("about:terms-of-use"), texts.termsOfUse(), QStringLiteral("/legal/terms/")},
        {QStringLiteral("about:acceptable-use"), texts.acceptableUse(),
         QStringLiteral("/legal/acceptable-use/")},
    };
}

// Scheme, host and port come from the configured address; path, query and fragment do not. A
// configured path "/app" with a query, given "/legal/terms/", keeps only the origin and ends in
// "/legal/terms/"; given nothing, it is the bare origin. A non-empty path needs its leading slash,
// since QUrl treats a host followed by a relative path as invalid. setPath takes decoded text, so
// a percent sign in it would itself be encoded.
QUrl About::siteUrl(const QString &path) {
    QUrl site = BuildSettings::websiteUrl();
    site.setPath(path.isEmpty() ? QString() : path);
    // A null string removes the query altogether, with its question mark; an empty but non-null
    // one would leave the mark.
    site.setQuery(QString());
    site.setFragment(QString());
    return site;
}

About::About(const AppLocalizations &texts, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("About"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(websiteLink(texts));
    column->addWidget(linkSection(texts.documentation(), documentationLinks(texts)));
    column->addWidget(linkSection(texts.legal(), legalLinks(texts)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(inner));
    // The stretch takes the spare height, which keeps the content at the top.
    layout->addStretch(1);
}
