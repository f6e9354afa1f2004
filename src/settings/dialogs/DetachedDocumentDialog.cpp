#include "settings/dialogs/DetachedDocumentDialog.h"

#include "controls/DialogAppBar.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "settings/dialogs/DetachedSecretView.h"
#include "settings/dialogs/TimeTravelNotice.h"

#include <QLabel>
#include <QVBoxLayout>

DetachedDocumentDialog::DetachedDocumentDialog(Summary folder, EventLogData event,
                                               Document document, QString location, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("detached-document-dialog"));
    const AppLocalizations &texts = AppContext::intl();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TimeTravelNotice(event, texts.timeTravelNotice()));
    const QUuid secretId = document.secretId;
    column->addWidget(guardedDialog([folder, secretId, location](QWidget *guardParent) {
                          User *user = UserScope::of(guardParent);
                          if (!user)
                              return new QWidget;
                          return static_cast<QWidget *>(new DetachedSecretView(
                              *user, folder, secretId, location, guardParent));
                      }),
                      1);
    auto *title = new QLabel(texts.timeTravel());
    title->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenScaffold(body, new DialogAppBar(title)));
}

void openDetachedDocumentDialog(QWidget *context, Summary folder, EventLogData event,
                                Document document, QString location) {
    Q_UNUSED(context);
    beforeShowDialog();
    auto *dialog = new DetachedDocumentDialog(std::move(folder), std::move(event),
                                              std::move(document), std::move(location));
    DialogRoute::push(QString(), DialogRoute::Kind::general, dialog);
}
