/*
 * Shows a past state of a folder in a full-screen dialog. openTimeTravelDialog builds the content
 * inside the user guard, shows it on a route and waits for it to close. The widget stacks a notice
 * about the event above a DetachedViewLoader, which receives the user, folder, event and location.
 */
#include "settings/dialogs/TimeTravelDialog.h"

#include "controls/DialogAppBar.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "settings/dialogs/DetachedViewLoader.h"
#include "settings/dialogs/TimeTravelNotice.h"

#include <QLabel>
#include <QVBoxLayout>

TimeTravelDialog::TimeTravelDialog(User &user, Summary folder, EventLogData event, QString location,
                                   QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("time-travel-dialog"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TimeTravelNotice(event, texts.timeTravelText(folder.name)));
    _loader = new DetachedViewLoader(user, folder, event, std::move(location));
    // The stretch of 1 gives the loader the spare height, while the notice keeps to its own.
    column->addWidget(_loader, 1);
    auto *title = new QLabel(texts.timeTravelTitle());
    // The title is shown literally, with no guess at rich text.
    title->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenScaffold(body, new DialogAppBar(title)));
}

QCoro::Task<void> openTimeTravelDialog(Summary folder, EventLogData event, QString location) {
    beforeShowDialog();
    QWidget *content = guardedDialog([folder, event, location](QWidget *parent) -> QWidget * {
        User *user = UserScope::of(parent);
        // Without a user in scope an empty widget stands in, as the dialog needs a User reference.
        if (!user)
            return new QWidget;
        return new TimeTravelDialog(*user, folder, event, location, parent);
    });
    // The closing value is awaited only for its timing; the dialog answers nothing.
    const std::any closed = co_await DialogRoute::show(QStringLiteral("time-travel"),
                                                       DialogRoute::Kind::general, content);
    Q_UNUSED(closed);
}
