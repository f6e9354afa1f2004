#include "shell/NotFoundPage.h"

#include "controls/AutoLockMonitor.h"
#include "controls/DismissibleBarrier.h"
#include "controls/UserGuard.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/AutoLock.h"
#include "navigation/AppContext.h"
#include "shell/ErrorPage.h"

#include <QVBoxLayout>

namespace {
constexpr qsizetype shownLimit = 300;
}

QString NotFoundPage::shownLocation(const QString &location) {
    QString shown;
    for (const QChar c : location) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            shown += QStringLiteral("%%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    if (shown.size() > shownLimit)
        shown = shown.left(shownLimit) + QStringLiteral("...");
    return shown;
}

NotFoundPage::NotFoundPage(const QString &location, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("router:not-found"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const AppLocalizations &texts = AppContext::intlOf(parent);
    const QString title = texts.pageNotFoundTitle();
    const QString detail = texts.pageUriNotFound(shownLocation(location));
    AppModel *model = AppModelScope::of(parent);
    if (!model || !model->isSignedIn()) {
        layout->addWidget(new DismissibleBarrier(errorPage(title, detail, this), this));
        return;
    }
    // Signed in, the page keeps the guards of the account's pages.
    layout->addWidget(new UserGuard(
        model->authenticated(),
        [model, title, detail](QWidget *scope) -> QWidget * {
            auto *monitor =
                new AutoLockMonitor(*model, AutoLock::instance(), errorPage(title, detail, scope));
            return new DismissibleBarrier(monitor, scope);
        },
        this));
}
