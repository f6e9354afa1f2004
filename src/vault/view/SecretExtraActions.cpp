/*
 * Picks the extra menu entries by the secret's type and runs their work. Each entry holds its own
 * copy of the secret and guarded pointers to what it needs, and a press starts a detached
 * coroutine, so an entry does not depend on the references it was built from.
 */
#include "vault/view/SecretExtraActions.h"

#include "helpers/AccountContext.h"
#include "helpers/AppClipboard.h"
#include "l10n/AppLocalizations.h"
#include "model/ContactsTransfer.h"
#include "model/Detached.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/DocumentContextMenu.h"
#include "secret_actions/SecretDownloads.h"

#include <QPointer>

namespace {

constexpr char32_t downloadGlyph = 0xE2C4;
constexpr char32_t copyGlyph = 0xE14D;
constexpr char32_t contactGlyph = 0xF22E;

PopupMenuCallback entry(QString text, char32_t icon, std::function<void()> run) {
    PopupMenuCallback record;
    record.callback = std::move(run);
    // The empty string is the item's control key, which these entries go without.
    record.itemBuilder = [text, icon] { return AppMenuEntry{QString(), text, icon, {}, true}; };
    return record;
}

// Banks copy their lines like any other copy from a secret: concealed, and
// cleared after the account's clipboard time-out.
QCoro::Task<void> copyAll(QPointer<QWidget> context, QPointer<User> user, SecretData secret) {
    // Declared outside the try block because the copy happens after it; a failure shows the banner
    // and leaves the clipboard as it was.
    QString text;
    try {
        QString value = co_await getSecretCopyValue(std::move(secret));
        text = std::move(value);
    } catch (...) {
        secret_actions::showBanner(std::current_exception());
        co_return;
    }
    // The user may have gone while the value was awaited, and the time-out below is read from its
    // preferences.
    if (!user)
        co_return;
    const auto seconds = user->preferences().security().clipboardTimeout().seconds();
    AppClipboard::instance().setTextTimeout(text, int(seconds), context);
}

QCoro::Task<void> exportContact(QPointer<QWidget> context, QPointer<User> user, Summary folder,
                                SecretData secret) {
    // Checked before the dereference below; with the user gone the export ends silently.
    if (!user)
        co_return;
    co_await exportVcard(secret_actions::accountContext(*user, context), std::move(folder),
                         std::move(secret));
}

} // namespace

QList<PopupMenuCallback> getExtraActions(QWidget *context, User &user, const Summary &folder,
                                         const SecretData &secret) {
    const AppLocalizations &texts = AppContext::intlOf(context);
    // The widget can be destroyed between building the entry and the press, so the lambdas hold a
    // guarded pointer instead of the raw one.
    QPointer<QWidget> guarded(context);
    QPointer<User> alive(&user);
    QList<PopupMenuCallback> records;
    switch (secret.meta.kind) {
    case SecretType::pem:
        records.append(entry(texts.download(), downloadGlyph, [guarded, secret] {
            detached(downloadCertificate(guarded, secret), QStringLiteral("download certificate"));
        }));
        break;
    case SecretType::list:
        records.append(entry(texts.download(), downloadGlyph, [guarded, secret] {
            detached(downloadCredentialList(guarded, secret),
                     QStringLiteral("download credential list"));
        }));
        break;
    case SecretType::bank:
        records.append(entry(texts.copyAll(), copyGlyph, [guarded, alive, secret] {
            detached(copyAll(guarded, alive, secret), QStringLiteral("copy bank details"));
        }));
        break;
    case SecretType::contact:
        records.append(entry(texts.exportVcard(), contactGlyph, [guarded, alive, folder, secret] {
            detached(exportContact(guarded, alive, folder, secret),
                     QStringLiteral("export a contact"));
        }));
        break;
    // Any other type yields an empty list, which the caller can append as it is.
    default:
        break;
    }
    return records;
}
