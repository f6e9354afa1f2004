/*
 * Builds the titles of viewed and new secrets, each an icon with text. A viewed secret's type has
 * to be looked up, so its title starts empty and is filled when the future finishes; a new
 * secret's type comes from its name, so that title is complete at once. Both turn a contact type
 * into an index into the same name list.
 */
#include "shell/ViewSecretTitle.h"

#include "ffi/api/user/AccountUser.h"
#include "icons/SecretIconWithTitle.h"
#include "l10n/AppLocalizations.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

#include <QFutureWatcher>
#include <QHBoxLayout>

namespace {

// In the order of the kinds' values (individual 0, group 1, org 2,
// location 3), which the contact icon is looked up by.
const QStringList kindNames{QStringLiteral("individual"), QStringLiteral("group"),
                            QStringLiteral("org"), QStringLiteral("location")};

} // namespace

ViewSecretTitle::ViewSecretTitle(User *user, const QUuid &folderId, const QUuid &secretId,
                                 std::optional<QString> contactType, QWidget *parent)
    : QWidget(parent), _contactKind(contactKindOf(contactType)) {
    setObjectName(QStringLiteral("view-secret-title"));
    _layout = new QHBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    if (!user)
        return;
    // The watcher goes with the title, so an answer after the page is gone
    // reaches nobody.
    auto *watcher = new QFutureWatcher<std::optional<SecretType>>(this);
    // Connected before setFuture, so that a future that has already finished is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const QFuture<std::optional<SecretType>> answer = watcher->future();
        try {
            // result() rethrows an exception stored in the future, which is why it is read inside
            // the try. An empty answer adds nothing.
            if (const std::optional<SecretType> type = answer.result())
                show(SecretTypeConvert::toSecretTypeId(*type));
        } catch (...) {
            // The title stays empty; the page itself says what went wrong.
        }
    });
    watcher->setFuture(user->account().lookupSecretTypeInfo(folderId, secretId));
}

// Needs the "Kind." prefix, whose five characters mid(5) drops: "Kind.org" becomes "org" and gives
// 2. A missing type, another prefix or an unknown name gives none.
std::optional<int> ViewSecretTitle::contactKindOf(const std::optional<QString> &contactType) {
    if (!contactType || !contactType->startsWith(QStringLiteral("Kind.")))
        return std::nullopt;
    const qsizetype index = kindNames.indexOf(contactType->mid(5));
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

// Adds the content to the layout without removing any, so it is meant to run once, as the single
// lookup ensures. Its name hides QWidget::show() inside this class.
void ViewSecretTitle::show(std::optional<int> typeId) {
    if (!typeId)
        return;
    const SecretTypeAction action{fromSecretTypeId(*typeId), false};
    auto *title = new SecretIconWithTitle(*typeId, action.title(AppContext::intlOf(this)),
                                          std::nullopt, _contactKind, this);
    title->setObjectName(QStringLiteral("view-secret-title:content"));
    _layout->addWidget(title);
}

// Matches the bare name, without the prefix contactKindOf needs: "org" gives 2, "Kind.org" none.
std::optional<int> newSecretContactKind(const QString &contactType) {
    const qsizetype index = kindNames.indexOf(contactType);
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

QWidget *buildNewSecretTitle(const QString &typeName, const std::optional<QString> &contactType,
                             QWidget *parent) {
    const std::optional<SecretType> type = maybeFromSecretTypeName(typeName);
    if (!type) {
        // Carries the same object name as a real title, so callers get a widget they can place and
        // find either way.
        auto *empty = new QWidget(parent);
        empty->setObjectName(QStringLiteral("new-secret-title"));
        return empty;
    }
    const AppLocalizations &texts = AppContext::intlOf(parent);
    const SecretTypeAction action{*type, false};
    auto *title = new SecretIconWithTitle(
        SecretTypeConvert::toSecretTypeId(*type), texts.newSecretTitle(action.title(texts)),
        std::nullopt, contactType ? newSecretContactKind(*contactType) : std::nullopt, parent);
    title->setObjectName(QStringLiteral("new-secret-title"));
    return title;
}
