/*
 * Tells the user that a location has no page and offers a way home. The constructor passes the
 * location through shownLocation() before putting it into the translated message, and both labels
 * take plain text, so markup in a link appears as typed.
 */
#include "router/NotFoundPage.h"

#include "l10n/AppLocalizations.h"
#include "router/AppContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr qsizetype shownLimit = 300;
}

// Works on UTF-16 units: those below 0x20 and from 0x7F to 0x9F become a percent sign and two
// upper-case hex digits, the others stay as they are. A line feed becomes "%0A" and 0x85 becomes
// "%85".
QString NotFoundPage::shownLocation(const QString &location) {
    QString shown;
    for (const QChar c : location) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            shown += QStringLiteral("%%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    // The limit counts the escaped text: 400 ordinary characters give the first 300 and three
    // dots, 303 in all, while exactly 300 stay whole.
    if (shown.size() > shownLimit)
        shown = shown.left(shownLimit) + QStringLiteral("...");
    return shown;
}

NotFoundPage::NotFoundPage(const QString &location, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("router:not-found"));
    const AppLocalizations &texts = AppContext::intlOf(this);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // The body stands in a centred column no wider than a dialog.
    auto *body = new QWidget(this);
    body->setMaximumWidth(480);
    outer->addStretch(1);
    // The heavy middle stretch lets the body fill a narrow page; past 480 the side stretches share
    // the rest equally.
    outer->addWidget(body, 100);
    outer->addStretch(1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *title = new QLabel(texts.pageNotFoundTitle(), body);
    title->setObjectName(QStringLiteral("router:not-found-title"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    layout->addWidget(title);

    auto *detail = new QLabel(texts.pageUriNotFound(shownLocation(location)), body);
    detail->setObjectName(QStringLiteral("router:not-found-detail"));
    detail->setTextFormat(Qt::PlainText);
    // Lets a long message run over several lines within the column.
    detail->setWordWrap(true);
    layout->addWidget(detail);

    auto *home = new QPushButton(texts.home(), body);
    home->setObjectName(QStringLiteral("router:not-found-home"));
    home->setProperty("variant", QStringLiteral("text"));
    connect(home, &QPushButton::clicked, this, [] { AppContext::go(QStringLiteral("/")); });
    layout->addWidget(home, 0, Qt::AlignTrailing);
    // Keeps title, message and button together at the top.
    layout->addStretch(1);
}
