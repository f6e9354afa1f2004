/*
 * Builds the placeholder widget for a list with nothing to show, picking its heading, detail text
 * and buttons by the kind of list or folder. A button either goes straight to the new-secret page,
 * awaits a chooser dialog and then goes there, or starts an import as a detached task. Navigation
 * ends in goNew, which reads the current location when it runs, so a button follows where the user
 * is at the click. The folder buttons are made before their layout exists, so they share a weak
 * pointer that is filled in last.
 */
#include "vault/empty/EmptyStates.h"

#include "helpers/AccountContext.h"
#include "l10n/AppLocalizations.h"
#include "model/ContactsTransfer.h"
#include "model/Detached.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/SummaryExt.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/AppRoute.h"
#include "navigation/ParseLocation.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/OtpImport.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"
#include "vault/empty/EmptyLayout.h"

#include <QPointer>

namespace {

const AppLocalizations &textsFor(QWidget *parent) {
    return AppContext::intlOf(parent);
}

User *userFor(QWidget *context) {
    // A null context is a normal case: the weak pointer behind a folder button is null once its
    // layout is gone. The lookup then falls back to the application's user, which can itself be
    // null, so callers test the result.
    User *user = context ? UserScope::of(context) : nullptr;
    return user ? user : AppContext::user();
}

// The first letter lower-cased, as the type names read inside a sentence.
QString inSentence(QString title) {
    // Indexing the first character of an empty string is out of range, so an empty title passes
    // through untouched.
    if (!title.isEmpty())
        title[0] = title.at(0).toLower();
    return title;
}

// The new-secret page for the type under the list of the current location.
void goNew(SecretType type, std::optional<Kind> kind = std::nullopt) {
    AppRoutePtr route;
    try {
        // Parsing throws for a location it can't turn into a list route. The try block covers the
        // parsing alone, so an exception from goNewMethod still reaches the caller.
        route = parseLocation(AppContext::location(), true);
    } catch (const std::exception &) {
        return; // not a list: nowhere to add the secret
    }
    route->goNewMethod(type, kind);
}

// The pointer is taken by value so that the coroutine frame owns a copy while the dialog is open.
// A reference could dangle once the button's handler has returned.
QCoro::Task<void> chooseTypeThenNew(QPointer<QWidget> context) {
    std::optional<SecretType> chosen = co_await openSecretTypeDialog(context);
    // No choice means no navigation. The same goes for a context destroyed while the dialog was
    // open, since the list it stood for is no longer on screen.
    if (chosen && context)
        goNew(*chosen);
}

QCoro::Task<void> chooseKindThenNew(QPointer<QWidget> context) {
    std::optional<Kind> chosen = co_await openContactTypeDialog(context);
    // The type is fixed to contact here, and the chosen kind travels on to the route with it.
    if (chosen && context)
        goNew(SecretType::contact, chosen);
}

QString filterDetails(SecretType type, const AppLocalizations &texts) {
    switch (type) {
    case SecretType::account:
        return texts.emptyFilterAccount();
    case SecretType::note:
        return texts.emptyFilterNote();
    case SecretType::password:
        return texts.emptyFilterPassword();
    case SecretType::card:
        return texts.emptyFilterCard();
    case SecretType::bank:
        return texts.emptyFilterBank();
    case SecretType::identity:
        return texts.emptyFilterIdentity();
    case SecretType::list:
        return texts.emptyFilterList();
    case SecretType::file:
        return texts.emptyFilterFile();
    case SecretType::pem:
        return texts.emptyFilterPem();
    // A type without a text of its own gives a null string, which emptyFilterSecrets turns into an
    // absent detail.
    default:
        return {};
    }
}

} // namespace

EmptyLayout *EmptyStates::emptyAllItems(QWidget *parent) {
    const AppLocalizations &texts = textsFor(parent);
    return new EmptyLayout(texts.emptySecrets(), texts.emptyAllItems(),
                           {{QStringLiteral("empty:create-secret"), texts.emptyAllItemsAction(),
                             [] { goNew(SecretType::account); }}},
                           parent);
}

EmptyLayout *EmptyStates::emptyFavorites(QWidget *parent) {
    const AppLocalizations &texts = textsFor(parent);
    return new EmptyLayout(texts.emptyFavorites(), texts.emptyFavoritesAction(), {}, parent);
}

EmptyLayout *EmptyStates::emptyFolder(const Summary &folder, QWidget *parent) {
    const AppLocalizations &texts = textsFor(parent);
    // The archive is tested first and returns at once, so it gets no buttons whatever other flags
    // the folder carries.
    if (SummaryExt::isArchive(folder))
        return new EmptyLayout(texts.emptyArchive(), texts.emptyArchiveInfo(), {}, parent);
    std::vector<EmptyLayout::Button> buttons;
    QString details;
    // The buttons reach the layout they stand in once it is built.
    auto context = std::make_shared<QPointer<QWidget>>();
    if (SummaryExt::isAuthenticator(folder)) {
        details = texts.emptyAuthenticator();
        buttons.push_back({QStringLiteral("empty:import-url"),
                           texts.emptyAuthenticatorActionImport(), [context, folder] {
                               // The user is looked up at the click, not when the button is built.
                               // The folder is captured by value because the caller's reference
                               // may not last until then.
                               if (User *user = userFor(*context))
                                   detached(importOtpAuthUrl(*user, AppContext::location(), folder),
                                            QStringLiteral("import otpauth url"));
                           }});
    } else if (SummaryExt::isContact(folder)) {
        details = texts.emptyContacts();
        buttons.push_back(
            {QStringLiteral("empty:import-vcard"), texts.importVcard(), [context, folder] {
                 if (User *user = userFor(*context))
                     detached(importVcard(secret_actions::accountContext(*user, *context), folder),
                              QStringLiteral("import vcard"));
             }});
        buttons.push_back(
            {QStringLiteral("empty:create-contact"), texts.emptyContactsAction(), [context] {
                 // Passing *context copies the weak pointer into the task, which can then notice
                 // the layout's deletion by itself.
                 detached(chooseKindThenNew(*context), QStringLiteral("choose contact kind"));
             }});
    } else {
        details = texts.emptyFolderView();
        buttons.push_back(
            {QStringLiteral("empty:add-secret"), texts.emptyFolderViewAction(), [context] {
                 detached(chooseTypeThenNew(*context), QStringLiteral("choose secret type"));
             }});
    }
    // The handlers hold the shared holder, not its content at capture time, so filling it after
    // the buttons have been moved away still reaches them. Without that assignment the choosers
    // would return without navigating, as their context would stay null.
    auto *result =
        new EmptyLayout(texts.emptyFolder(folder.name), details, std::move(buttons), parent);
    *context = result;
    return result;
}

EmptyLayout *EmptyStates::emptyFilterSecrets(int typeId, QWidget *parent) {
    const AppLocalizations &texts = textsFor(parent);
    const SecretType type = fromSecretTypeId(typeId);
    const SecretTypeAction action{type, false};
    const QString details = filterDetails(type, texts);
    // An empty detail is passed as nullopt, so the layout can tell a missing text from a blank
    // one.
    return new EmptyLayout(
        texts.emptyFilterType(inSentence(action.groupTitle(texts))),
        details.isEmpty() ? std::nullopt : std::optional<QString>(details),
        {{QStringLiteral("empty:create-type"),
          texts.emptyFilterAction(inSentence(action.title(texts))), [type] { goNew(type); }}},
        parent);
}

EmptyLayout *EmptyStates::emptySearch(QWidget *parent) {
    return new EmptyLayout(textsFor(parent).emptySearchResult(), std::nullopt, {}, parent);
}
