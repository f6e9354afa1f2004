/*
 * Shows the form of one stored secret as a full-window page and lets the caller await the outcome.
 * openEditSecretDialog checks for a navigator and a user, has the page built inside guardedDialog
 * and suspends until the route closes. The constructor sets the form from buildForm under an app
 * bar. The value given to DialogRoute::closeFrom is the result: a save passes true, while
 * cancelling or leaving passes nothing, which is read as false.
 */
#include "vault/dialogs/EditSecretDialog.h"

#include "colors/Breakpoint.h"
#include "controls/DialogAppBar.h"
#include "controls/Messenger.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "forms/EditExit.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretForm.h"
#include "vault/view/SecretFormOrError.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int formWidth = 640;

// Tells a secret that is no contact (no value) from a contact whose vCard states no kind, which
// counts as an individual, the vCard default.
std::optional<Kind> contactKindOf(const SecretData &secret) {
    const auto *contact = secret.secret.as<Secret_Contact>();
    if (!contact)
        return std::nullopt;
    return contact->vcard->kind ? contact->vcard->kind->value : Kind::individual;
}

} // namespace

EditSecretDialog::EditSecretDialog(User &user, QString location, Summary folder, SecretData secret,
                                   bool fillsWindow, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("edit-secret-dialog"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *form = buildForm(user, location, folder, secret, fillsWindow);
    // A full-window page at every width: the app bar with its back button
    // over the form.
    auto *title = new QLabel(texts.edit());
    title->setTextFormat(Qt::PlainText);
    // Escape and the back arrow throw an edit away only when the person
    // agrees to.
    QPointer<EditSecretDialog> self(this);
    // The callback does the actual closing, once escape() lets the person leave. The task is
    // started through detached and nobody here waits for it, so both the dialog and this object
    // are held by QPointer and checked before use.
    QPointer<EditExit> exit = new EditExit(this, [self] {
        if (!self)
            return;
        // The messenger is found by way of the dialog, so the banner has to go before the dialog
        // closes.
        if (Messenger *messenger = Messenger::of(self))
            messenger->removeBanner();
        DialogRoute::closeFrom(self);
    });
    const auto leave = [exit] {
        if (exit)
            detached(exit, exit->escape(), QStringLiteral("leave an edit"));
    };
    auto *scaffold =
        new FullScreenScaffold(form, new DialogAppBar(title, {}, false, false, nullptr, leave));
    scaffold->setObjectName(QStringLiteral("edit-secret:full-screen"));
    scaffold->setOnEscape(leave);
    layout->addWidget(scaffold);
}

QWidget *EditSecretDialog::buildForm(User &user, const QString &location, const Summary &folder,
                                     const SecretData &secret, bool fillsWindow) {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("secret:form-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);

    QPointer<EditSecretDialog> self(this);
    SecretForm::Options options;
    options.location = location;
    options.folder = folder;
    options.type = secret.meta.kind;
    options.secretData = secret;
    options.contactType = contactKindOf(secret);
    options.readOnly = false;
    options.showActions = true;
    // A secret that cannot be turned into a form record does not stop the dialog: the record is
    // left unset and buildSecretFormOrError still receives the other options.
    try {
        options.formRecord = FormRecordConversion::getFormRecord(folder, secret);
    } catch (const std::exception &) {
        options.formRecord.reset();
    }
    options.submitLabel = AppContext::intlOf(this).save();
    options.onCancel = [self] {
        if (!self)
            return;
        if (Messenger *messenger = Messenger::of(self))
            messenger->removeBanner();
        DialogRoute::closeFrom(self);
    };
    // The value must be a bool, because openEditSecretDialog reads it back with dialogValue<bool>;
    // another type would not count as a save.
    options.onSaved = [self](const Summary &, const SecretData &) {
        if (self)
            DialogRoute::closeFrom(self, std::any(true));
    };
    // The form borrows the user by pointer, so the user must outlive it.
    options.user = &user;
    // On a wide window the form keeps a readable width, centred.
    QWidget *built = buildSecretFormOrError(std::move(options), body);
    if (!fillsWindow)
        built->setMaximumWidth(formWidth);
    // An empty alignment lets the form fill the column, while AlignHCenter keeps it centred at no
    // more than 640 in a wider window.
    column->addWidget(built, 0, fillsWindow ? Qt::Alignment() : Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QCoro::Task<bool> openEditSecretDialog(QString location, Summary folder, SecretData secret) {
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator || !AppContext::user())
        co_return false;
    beforeShowDialog();
    // Measured once at opening; resizing the window later does not switch between the two layouts.
    const bool fills = Breakpoint::isSmall(navigator->window()->width());
    QWidget *content =
        guardedDialog([location, folder, secret, fills](QWidget *parent) -> QWidget * {
            // The user is looked up from the dialog's own parent, not taken over from the check
            // above. If there is none, an empty widget takes the place of the form.
            User *user = UserScope::of(parent);
            if (!user)
                return new QWidget;
            return new EditSecretDialog(*user, location, folder, secret, fills, parent);
        });
    std::any closed = co_await DialogRoute::show(QStringLiteral("edit-secret"),
                                                 DialogRoute::Kind::general, content);
    co_return dialogValue<bool>(closed).value_or(false);
}
