/*
 * Builds the menu entries for one secret in one folder and runs what they start. The constructor
 * has buildRecords make the list from the folder, the secret's type and the user's folders. Most
 * entries carry a copy of one Subject, and a press starts a detached coroutine with it. Those
 * coroutines check the user before they begin, and the ones that touch the page afterwards check
 * the context again, since either may be gone by then. The list is fixed when it is built, so a
 * change of folder or secret needs a new menu.
 */
#include "vault/view/SecretActions.h"

#include "controls/Toast.h"
#include "ffi/api/types/FolderFlags.h"
#include "forms/FormField.h"
#include "helpers/AppClipboard.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/FolderRoute.h"
#include "navigation/ParseLocation.h"
#include "secret_actions/PasswordRotation.h"
#include "secret_actions/SecretActions.h"
#include "secret_forms/SecretFormKeys.h"

namespace {

constexpr char32_t editGlyph = 0xE3C9;
constexpr char32_t rotateGlyph = 0xE73C;
constexpr char32_t moveGlyph = 0xE675;
constexpr char32_t linkGlyph = 0xE157;
constexpr char32_t archiveGlyph = 0xE149;
constexpr char32_t unarchiveGlyph = 0xE169;
constexpr char32_t deleteGlyph = 0xE872;

// What every action works with; the page may go while one runs.
struct Subject {
    // The two guarded pointers turn null when their object is destroyed; the other members are
    // copies, so they stay valid whatever happens to the page.
    QPointer<QWidget> context;
    QPointer<User> user;
    QString location;
    Summary folder;
    SecretData secret;
    SecretSavedCallback onSaved;
};

PopupMenuCallback entry(QString key, QString text, char32_t icon, std::function<void()> run,
                        std::optional<QColor> iconColor = std::nullopt) {
    PopupMenuCallback record;
    record.callback = std::move(run);
    // Captures copies, because the builder is called after this function has returned; each call
    // makes a fresh item.
    record.itemBuilder = [key, text, icon, iconColor] {
        AppMenuEntry item{key, text, icon, {}, true};
        item.iconColor = iconColor;
        return item;
    };
    return record;
}

// The subject comes by value so that it lives in the coroutine's frame: the menu entry holding the
// original may be destroyed while the rotation waits.
QCoro::Task<void> rotate(Subject subject) {
    if (!subject.user)
        co_return;
    std::optional<RotatedPassword> rotated = co_await rotateLoginPassword(
        *subject.user, subject.location, subject.folder, subject.secret);
    // Without a rotated password, or once the page is gone, neither the form nor onSaved hears of
    // anything.
    if (!rotated || !subject.context)
        co_return;
    // The read-only form still shows the old password until the page redraws.
    if (SecretFormKeys::hasForm(subject.secret.meta.kind)) {
        FormBuilderForm *form =
            SecretFormKeys::getViewFormKey(subject.secret.meta.kind).currentForm();
        // Both the form and its passphrase field may be absent; then only onSaved below passes the
        // new password on.
        if (FormField *field = form ? form->field(QStringLiteral("passphrase")) : nullptr)
            field->didChange(rotated->password);
    }
    if (subject.onSaved)
        subject.onSaved(rotated->saved.folder, rotated->saved.secret);
}

// Nothing follows the move here, so unlike rotate and remove it never looks at the page again.
QCoro::Task<void> moveTo(Subject subject, Summary destination) {
    if (!subject.user)
        co_return;
    co_await moveSecret(*subject.user, subject.location, subject.folder, destination,
                        subject.secret);
}

QCoro::Task<void> archive(Subject subject, bool restore) {
    if (!subject.user)
        co_return;
    if (restore)
        co_await unarchiveSecret(*subject.user, subject.location, subject.folder, subject.secret);
    else
        co_await archiveSecret(*subject.user, subject.location, subject.folder, subject.secret);
}

QCoro::Task<void> remove(Subject subject) {
    if (!subject.user)
        co_return;
    // An empty answer and false both end here; only true leads to the toast and the navigation.
    std::optional<bool> deleted =
        co_await deleteSecret(*subject.user, subject.location, subject.folder, subject.secret);
    // Nothing more once the page is gone: its list shows the change already.
    if (!deleted || !*deleted || !subject.context)
        co_return;
    Toast::showSuccessMessage(AppContext::intlOf(subject.context).secretDeleted(), subject.context);
    // The list the page stands under; the page itself shows a secret that
    // no longer exists.
    QString list;
    // The fallback must be set here, because an exception leaving this block would skip the
    // navigation and keep the page of a deleted secret open.
    try {
        list = parseLocation(subject.location, true)->uri().toString();
    } catch (const std::exception &) {
        list = QStringLiteral("/");
    }
    AppContext::go(list);
}

// An absent folder matches nothing, so a user without an archive is never taken to be in it.
bool isFolder(const std::optional<Summary> &folder, const Summary &other) {
    return folder && folder->id == other.id;
}

} // namespace

// buildRecords is static and so can run here, before any part of the object exists.
SecretActions::SecretActions(User &user, Options options, QWidget *parent)
    : SecretActions(user, options, buildRecords(parent, user, options), parent) {}

// The base class is initialised before _records, so it gets its list before the move empties the
// parameter.
SecretActions::SecretActions(User &, Options, QList<PopupMenuCallback> records, QWidget *parent)
    : IconPopupMenu(moreGlyph, records, QStringLiteral("secret:actions"),
                    AppContext::intlOf(parent).actions(), false, parent),
      _records(std::move(records)) {}

QList<PopupMenuCallback> SecretActions::buildRecords(QWidget *context, User &user,
                                                     const Options &options) {
    const AppLocalizations &texts = AppContext::intlOf(context);
    const Summary &folder = options.folder;
    const SecretType type = options.secret.meta.kind;
    const std::optional<Summary> archiveFolder = user.folders().archive();
    const bool inArchive = isFolder(archiveFolder, folder);
    // Without a given location, the router's is read now and not at the press, so the actions keep
    // to the place the menu was built for even if the router moves on.
    const Subject subject{
        context, &user,          options.location.value_or(AppContext::location()),
        folder,  options.secret, options.onSaved};
    QList<PopupMenuCallback> records;

    // An archived secret gets neither Edit nor, further down, any Move entry; it has to be
    // unarchived first.
    if (!inArchive)
        records.append(entry(QStringLiteral("secret:action-edit"), texts.editSecret(), editGlyph,
                             options.onEdit));
    if (type == SecretType::account || type == SecretType::password)
        records.append(
            entry(QStringLiteral("secret:action-rotate"), texts.rotatePassword(), rotateGlyph,
                  [subject] { detached(rotate(subject), QStringLiteral("change a password")); }));
    // The type's own entries stand after Edit and Change password and before the Move entries; the
    // append order is the menu order.
    records.append(options.extraActions);

    // A one-time password in the authenticator folder, or a contact in the contacts folder, is
    // already where its type belongs and gets no Move entries. The same secret in another folder
    // does get them.
    const bool ownAuthenticator =
        (folder.flags & FolderFlags::Authenticator) && type == SecretType::totp;
    const bool ownContacts = (folder.flags & FolderFlags::Contacts) && type == SecretType::contact;
    if (!inArchive && !ownAuthenticator && !ownContacts) {
        // A one-time password kept elsewhere (an import puts it beside its
        // login) may join the folder where such secrets belong.
        QList<Summary> destinations = user.folders().userManaged();
        if (type == SecretType::totp)
            if (const std::optional<Summary> authenticator = user.folders().authenticator())
                destinations.prepend(*authenticator);
        // For a one-time password in folder A, with managed folders A and B and authenticator
        // folder T, the list is T, A, B; A is skipped as the current folder, which leaves moves to
        // T and B.
        for (const Summary &destination : destinations) {
            if (destination.id == folder.id)
                continue;
            records.append(
                entry(QStringLiteral("secret:action-move:") + destination.name,
                      texts.moveToFolder(destination.name), moveGlyph, [subject, destination] {
                          detached(moveTo(subject, destination), QStringLiteral("move a secret"));
                      }));
        }
    }

    // The link names the secret by its id, so a secret without one gets no link entry.
    if (options.secret.id) {
        const QString link = FolderRoute(folder.id)
                                 .viewSecretRouteWithMeta(*options.secret.id)
                                 .appLink(user.userName().account());
        QPointer<QWidget> guarded(context);
        records.append(entry(QStringLiteral("secret:action-share-link"), texts.copyAppLink(),
                             linkGlyph, [link, guarded] { copyToClipboard(link, guarded); }));
    }

    // With no archive folder there is neither an Archive nor an Unarchive entry; otherwise exactly
    // one of them, by where the secret is now.
    if (archiveFolder) {
        if (inArchive)
            records.append(entry(QStringLiteral("secret:action-unarchive"), texts.unarchive(),
                                 unarchiveGlyph, [subject] {
                                     detached(archive(subject, true),
                                              QStringLiteral("restore a secret"));
                                 }));
        else
            records.append(entry(QStringLiteral("secret:action-archive"), texts.archiveFolderName(),
                                 archiveGlyph, [subject] {
                                     detached(archive(subject, false),
                                              QStringLiteral("archive a secret"));
                                 }));
    }

    // Appended whatever the folder or type, and last, so Delete ends every menu. It is the one
    // entry here given an icon colour; fromRgba keeps the alpha byte, FF here, which is fully
    // opaque.
    records.append(entry(
        QStringLiteral("secret:action-delete"), texts.delete_(), deleteGlyph,
        [subject] { detached(remove(subject), QStringLiteral("delete a secret")); },
        QColor::fromRgba(deleteColor)));
    return records;
}
