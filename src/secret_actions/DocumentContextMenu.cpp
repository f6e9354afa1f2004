#include "secret_actions/DocumentContextMenu.h"

#include "controls/Toast.h"
#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/user/AccountUser.h"
#include "ffi/api/vcard/Vcard.h"
#include "helpers/AccountContext.h"
#include "helpers/AppClipboard.h"
#include "icons/ContextMenuController.h"
#include "icons/CopyContextMenu.h"
#include "l10n/AppLocalizations.h"
#include "model/ContactsTransfer.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/FileBuffer.h"
#include "model/errors/ExceptionMessage.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/EditSecretRoute.h"
#include "navigation/FolderRoute.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/SecretDownloads.h"
#include "secret_actions/SecretGate.h"
#include "secret_actions/TotpWithoutUrl.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

#include <stdexcept>

using namespace secret_actions;

namespace {

// What every item of one document's menu works with.
struct MenuSubject {
    QPointer<QWidget> context;
    QPointer<User> user;
    QString location;
    Summary folder;
    Document document;
};

// The document's folder among the user's folders; it must be there.
Summary findSummaryForDocument(User &user, const Document &document) {
    for (const Summary &folder : user.folders().list())
        if (folder.id == document.folderId)
            return folder;
    throw std::runtime_error("the secret's folder is not among the account's folders");
}

QCoro::Task<SecretData> readDocumentSecret(QPointer<User> user, Document document) {
    if (!user)
        throw std::runtime_error("the account was signed out");
    const Summary folder = findSummaryForDocument(*user, document);
    SecretData secret = co_await user->account().readSecret(folder, document.secretId);
    co_return secret;
}

QString bankLines(const Secret_Bank &bank, const AppLocalizations &texts) {
    QString lines = texts.number() + QStringLiteral(": ") + bank.number + QLatin1Char('\n') +
                    texts.routing() + QStringLiteral(": ") + bank.routing + QLatin1Char('\n');
    const auto add = [&lines](const QString &label, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            lines += label + QStringLiteral(": ") + *value + QLatin1Char('\n');
    };
    add(texts.iban(), bank.iban);
    add(texts.swift(), bank.swift);
    add(texts.bic(), bank.bic);
    return lines;
}

// Reads the secret and answers the text its copy item copies. A failure is
// shown (an authenticator without address as the error toast, anything else
// in the banner) and nothing is copied.
QCoro::Task<std::optional<QString>> defaultCopyContextMenu(QPointer<User> user, Document document) {
    std::exception_ptr failure;
    std::optional<QString> text;
    try {
        SecretData secret = co_await readDocumentSecret(user, document);
        QString value = co_await getSecretCopyValue(std::move(secret));
        text = std::move(value);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const TotpWithoutUrl &) {
            Toast::showErrorMessage(AppContext::intl().totpWithoutUrl());
        } catch (...) {
            showBanner(failure);
        }
    }
    co_return text;
}

// Reads the secret, then runs the item on it; a failed read shows in the
// banner.
using SecretItem = std::function<QCoro::Task<void>(MenuSubject subject, SecretData secret)>;

QCoro::Task<void> withSecret(MenuSubject subject, SecretItem item) {
    ContextMenuController::instance().hide();
    std::exception_ptr failure;
    std::optional<SecretData> secret;
    try {
        SecretData read = co_await readDocumentSecret(subject.user, subject.document);
        secret = std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showBanner(failure);
        co_return;
    }
    if (!subject.user)
        co_return;
    co_await item(subject, std::move(*secret));
}

QCoro::Task<void> downloadFileItem(MenuSubject subject, SecretData secret) {
    // The listed type said file; the stored secret decides.
    if (subject.user && secret.secret.is<Secret_File>())
        downloadFileBuffer(accountContext(*subject.user, subject.context), subject.folder,
                           std::move(secret));
    co_return;
}

QCoro::Task<void> downloadListItem(MenuSubject subject, SecretData secret) {
    co_await downloadCredentialList(subject.context, std::move(secret));
}

QCoro::Task<void> downloadPemItem(MenuSubject subject, SecretData secret) {
    co_await downloadCertificate(subject.context, std::move(secret));
}

QCoro::Task<void> exportVcardItem(MenuSubject subject, SecretData secret) {
    if (!subject.user)
        co_return;
    co_await exportVcard(accountContext(*subject.user, subject.context), subject.folder,
                         std::move(secret));
}

QCoro::Task<void> exportContactsItem(MenuSubject subject) {
    ContextMenuController::instance().hide();
    if (!subject.user)
        co_return;
    co_await exportAllVcards(accountContext(*subject.user, subject.context));
}

QCoro::Task<void> importVcardItem(MenuSubject subject) {
    ContextMenuController::instance().hide();
    if (!subject.user)
        co_return;
    co_await importVcard(accountContext(*subject.user, subject.context), subject.folder);
}

QCoro::Task<void> editSecret(MenuSubject subject) {
    ContextMenuController::instance().hide();
    const auto list = listRouteOf(subject.location);
    const EditSecretRoute edit =
        list->viewSecretRouteWithMeta(subject.document.secretId, subject.document.folderId,
                                      subject.document.extra)
            .editable();
    // Past the gate already: the edit page uses the pass.
    if (subject.user)
        grantPassForPage(*subject.user, subject.document);
    AppContext::go(edit.uri().toString());
    co_return;
}

// The item's label for the type's copy item.
QString copyLabel(SecretType type, const AppLocalizations &texts) {
    switch (type) {
    case SecretType::account:
    case SecretType::password:
        return texts.copyPassword();
    case SecretType::note:
        return texts.copyNote();
    case SecretType::contact:
        return texts.copyName();
    case SecretType::identity:
        return texts.copyNumber();
    case SecretType::list:
        return texts.copyAll();
    case SecretType::file:
        return texts.copyFileName();
    case SecretType::pem:
        return texts.copyCertificate();
    case SecretType::totp:
        return texts.copyOtp();
    case SecretType::card:
        return texts.copyCardNumber();
    case SecretType::bank:
        return texts.copyAccountDetails();
    default:
        return texts.copy();
    }
}

bool hasEditItem(SecretType type) {
    switch (type) {
    case SecretType::account:
    case SecretType::note:
    case SecretType::password:
    case SecretType::contact:
    case SecretType::identity:
    case SecretType::list:
    case SecretType::file:
    case SecretType::pem:
    case SecretType::totp:
    case SecretType::card:
    case SecretType::bank:
        return true;
    default:
        return false;
    }
}

// A gated menu item that runs a task; the menu goes first.
ContextMenuItem gatedItem(const MenuSubject &subject, User &user, QString key, QString text,
                          GatedAction action) {
    GatedAction gated = wrapVerifyCheck(subject.context, user, subject.document, action);
    return ContextMenuItem{std::move(key), std::move(text), [gated] {
                               ContextMenuController::instance().hide();
                               detached(gated(), QStringLiteral("secret menu item"));
                           }};
}

GatedAction withSecretAction(const MenuSubject &subject, SecretItem item) {
    return [subject, item] { return withSecret(subject, item); };
}

} // namespace

QCoro::Task<QString> getSecretCopyValue(SecretData secret) {
    const Secret &content = secret.secret;
    if (const auto *account = content.as<Secret_Account>())
        co_return account->password;
    if (const auto *note = content.as<Secret_Note>())
        co_return note->text;
    if (const auto *password = content.as<Secret_Password>())
        co_return password->password;
    if (const auto *contact = content.as<Secret_Contact>()) {
        const std::vector<TextProperty> &names = contact->vcard->formattedName;
        co_return names.empty() ? QString() : names.front().value;
    }
    if (const auto *identity = content.as<Secret_Identity>())
        co_return identity->number;
    if (const auto *list = content.as<Secret_List>())
        co_return getCredentialValues(list->items);
    if (const auto *file = content.as<Secret_File>())
        co_return file->name;
    if (const auto *pem = content.as<Secret_Pem>())
        co_return pem->certificate;
    if (const auto *totp = content.as<Secret_Totp>()) {
        if (!totp->url || totp->url->isEmpty())
            throw TotpWithoutUrl();
        TotpState state = co_await CoreCalls::instance().totpState(*totp->url);
        co_return state.code;
    }
    if (const auto *card = content.as<Secret_Card>())
        co_return card->number;
    if (const auto *bank = content.as<Secret_Bank>())
        co_return bankLines(*bank, AppContext::intl());
    throw std::runtime_error("link secret type is only supported in custom fields");
}

ContextMenuRegion::MenuBuilder contextMenuBuilderForDocument(QWidget *context, User &user,
                                                             QString location, Summary folder,
                                                             Document document) {
    const AppLocalizations &texts = AppContext::intlOf(context);
    const MenuSubject subject{context, &user, location, folder, document};
    const SecretType type = document.meta.kind;
    // Computed once: the secret under its folder's list, for this account.
    const QString appLink = FolderRoute(document.folderId)
                                .viewSecretRouteWithMeta(document.secretId)
                                .appLink(user.userName().account());

    CopyContextMenu menu;
    menu.label = copyLabel(type, texts);
    QPointer<User> alive(&user);
    GatedText read = [alive, document] { return defaultCopyContextMenu(alive, document); };
    menu.value = wrapVerifyCheck(context, user, document, read);
    menu.copy = [alive, guarded = QPointer<QWidget>(context)](const QString &text) {
        if (!alive)
            return;
        const auto seconds = alive->preferences().security().clipboardTimeout().seconds();
        AppClipboard::instance().setTextTimeout(text, int(seconds), guarded);
    };

    if (hasEditItem(type))
        menu.leading.append(gatedItem(subject, user, QStringLiteral("secret-menu:edit"),
                                      texts.edit(), [subject] { return editSecret(subject); }));
    switch (type) {
    case SecretType::list:
        menu.trailing.append(gatedItem(subject, user, QStringLiteral("secret-menu:download"),
                                       texts.download(),
                                       withSecretAction(subject, &downloadListItem)));
        break;
    case SecretType::file:
        menu.trailing.append(gatedItem(subject, user, QStringLiteral("secret-menu:download"),
                                       texts.download(),
                                       withSecretAction(subject, &downloadFileItem)));
        break;
    case SecretType::pem:
        menu.trailing.append(gatedItem(subject, user, QStringLiteral("secret-menu:download"),
                                       texts.download(),
                                       withSecretAction(subject, &downloadPemItem)));
        break;
    case SecretType::contact:
        menu.trailing.append(gatedItem(subject, user, QStringLiteral("secret-menu:export-vcard"),
                                       texts.exportVcard(),
                                       withSecretAction(subject, &exportVcardItem)));
        if (folder.flags & FolderFlags::Contacts) {
            menu.trailing.append(gatedItem(
                subject, user, QStringLiteral("secret-menu:export-contacts"),
                texts.exportContacts(), [subject] { return exportContactsItem(subject); }));
            menu.trailing.append(
                gatedItem(subject, user, QStringLiteral("secret-menu:import-vcard"),
                          texts.importVcard(), [subject] { return importVcardItem(subject); }));
        }
        break;
    default:
        break;
    }
    // Not gated: the link opens nothing by itself.
    menu.trailing.append(ContextMenuItem{QStringLiteral("secret-menu:copy-app-link"),
                                         texts.copyAppLink(), [appLink, subject] {
                                             ContextMenuController::instance().hide();
                                             copyToClipboard(appLink, subject.context);
                                         }});
    return copyContextMenu(context, std::move(menu));
}
