#include "settings/dialogs/DetachedViewList.h"

#include "controls/AlertKind.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "secret_actions/SecretGate.h"
#include "settings/dialogs/DetachedDocumentDialog.h"
#include "vault/empty/EmptyLayout.h"
#include "vault/empty/EmptyStates.h"
#include "vault/lists/DocumentsList.h"
#include "vault/lists/DocumentsListItemDelegate.h"

#include <QVBoxLayout>

namespace {

// Behind the gate: a secret that asks for verification opens only after it.
QCoro::Task<void> openGated(QPointer<QWidget> context, QPointer<User> user, Summary folder,
                            EventLogData event, Document document, QString location) {
    const bool passed = co_await passVerificationGate(context, user, document);
    if (!passed || !context || !user)
        co_return;
    // Shown from here, the pass would outlive the view it was given for.
    user->verifiedSecrets().consume(document.secretId);
    openDetachedDocumentDialog(context, folder, event, document, location);
}

} // namespace

DetachedViewList::DetachedViewList(User &user, Summary folder, EventLogData event,
                                   ResultSet::Rows documents, QString location, QWidget *parent)
    : QWidget(parent), _user(&user), _folder(std::move(folder)), _event(std::move(event)),
      _documents(std::move(documents)), _location(std::move(location)) {
    setObjectName(QStringLiteral("time-travel:documents"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (_documents.isEmpty()) {
        column->addWidget(EmptyStates::emptyAllItems());
        return;
    }
    const QPointer<User> owner(&user);
    auto folderName = [owner](const QUuid &id) -> std::optional<QString> {
        if (owner) {
            for (const Summary &folder : owner->folders().list())
                if (folder.id == id)
                    return folder.name;
        }
        return std::nullopt;
    };
    _list = new DocumentsList(
        folderName, [this]() -> const ResultSet::Rows & { return _documents; },
        DocumentsList::Options{.key = ListKey::timeTravelList, .showTags = true, .grid = false});
    _list->setObjectName(QStringLiteral("timeTravelList"));
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (const std::optional<QUuid> changed = eventSecretId(_event)) {
        _list->itemDelegate()->setTrailingChip(DocumentsListItemDelegate::TrailingChip{
            *changed, AppContext::intlOf(this).changed(), alertKindColor(AlertKind::info)});
    }
    QPointer<DetachedViewList> self(this);
    _list->setTapAction([self](const Document &document) {
        if (!self)
            return;
        detached(openGated(self.data(), self->_user, self->_folder, self->_event, document,
                           self->_location),
                 QStringLiteral("time travel secret"));
    });
    column->addWidget(_list);
}

std::optional<QUuid> DetachedViewList::eventSecretId(const EventLogData &event) {
    if (const auto *created = event.eventType.as<EventLogType_CreateSecret>())
        return created->field0;
    if (const auto *updated = event.eventType.as<EventLogType_UpdateSecret>())
        return updated->field0;
    return std::nullopt;
}
