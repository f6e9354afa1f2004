/*
 * Builds the page for a new secret, deciding once, in the constructor, between an editable form
 * and a set of import buttons. The constructor opens an editing session that the destructor
 * closes, and queues the switch to create mode; cancelling clears that mode and navigates away.
 * Imports run as detached coroutines, so they carry copies and a guarded user pointer and do not
 * depend on the page. The registered factory turns the route's parameters into constructor
 * arguments, and returns a bare widget when the user, type or folder cannot be found.
 */
#include "vault/new/NewSecretView.h"

#include "controls/PagePadding.h"
#include "dialogs/ScanBarcodeDialog.h"
#include "ffi/api/types/FolderFlags.h"
#include "forms/EditExit.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/NavigationHistory.h"
#include "model/SecretTypeConvert.h"
#include "model/ports/AppNavigator.h"
#include "model/user/DocumentEditor.h"
#include "model/user/DocumentSession.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/ParseLocation.h"
#include "navigation/ScreenFactories.h"
#include "platform/BarcodeScanner.h"
#include "secret_actions/OtpImport.h"
#include "secret_actions/dialogs/UrlDialog.h"
#include "secret_forms/SecretForm.h"
#include "vault/empty/EmptyLayout.h"
#include "vault/view/SecretFormOrError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// The folder's authenticator flag outranks the requested type: whatever type the route names, such
// a folder makes it totp. The test reads _summary because the folder parameter has been moved from
// by then, which works only while _summary is declared before _type.
NewSecretView::NewSecretView(User &user, QString location, Summary folder, SecretType type,
                             std::optional<Kind> contactType, QWidget *parent)
    : QWidget(parent), _user(&user), _location(std::move(location)), _summary(std::move(folder)),
      _type((_summary.flags & FolderFlags::Authenticator) ? SecretType::totp : type) {
    setObjectName(QStringLiteral("NewSecretView"));
    // Every road out of the new secret asks through it; Escape leaves as
    // Cancel does.
    new EditExit(this, [this] { cancel(); });
    // Kept for the page's whole life, both to close it at the end and to recognise it in the
    // queued call below.
    _session = user.editor().createSession(&user);
    // After the first frame: the page layout then hides its add button.
    QTimer::singleShot(0, this, [this] {
        // Another page may have opened its own session before this runs; the comparison keeps this
        // page from switching that one to create mode. If this page is destroyed first, the timer
        // drops the call, since the page is its context object.
        if (_user && _user->editor().session() == _session)
            _user->editor().setMode(CreateMode{});
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("secret:form-scroll"));
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the body grow to the viewport's height, which gives the column's stretch factors spare
    // room to share out.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The page's inset on both sides, so that no cell or button meets the
    // list's divider or the window's edge.
    column->setContentsMargins(PagePadding::inset, PagePadding::inset, PagePadding::inset,
                               PagePadding::inset);
    column->setSpacing(16);

    // Without an authenticator folder there is nowhere to import into.
    const std::optional<Summary> authenticator = user.folders().authenticator();
    // A totp secret requested in an ordinary folder gets the import too, and it then goes into the
    // authenticator folder, not into _summary. With no authenticator folder, even a totp page
    // falls through to the form.
    const bool offersImport =
        ((_summary.flags & FolderFlags::Authenticator) || _type == SecretType::totp) &&
        authenticator.has_value();
    if (offersImport) {
        // An authenticator comes from its "otpauth:" address, typed or
        // scanned: the page offers those ways and no fields, whose values
        // no import could keep.
        column->addWidget(importChoices(*authenticator, body), 1);
    } else {
        SecretForm::Options form;
        form.location = _location;
        form.folder = _summary;
        form.type = _type;
        form.contactType = contactType;
        form.readOnly = false;
        form.showActions = true;
        form.onCancel = [this] { cancel(); };
        form.submitLabel = AppContext::intlOf(parent).save();
        form.user = &user;
        QWidget *shown = buildSecretFormOrError(std::move(form), body);
        // The builder may return a widget that is not a SecretForm; the cast then leaves _form
        // null while that widget is still shown.
        _form = qobject_cast<SecretForm *>(shown);
        column->addWidget(shown);
    }
    // The form was added with factor 0, so this takes the spare height and holds the form at the
    // top. The import choices, added with factor 1, share the height with it.
    column->addStretch(1);
    scroll->setWidget(body);
}

// The import callbacks capture the user, location and target folder by value, so an import already
// started can carry on after the page has been destroyed.
QWidget *NewSecretView::importChoices(const Summary &into, QWidget *parent) {
    const AppLocalizations &texts = AppContext::intlOf(parent);
    QPointer<User> alive(_user);
    const QString pageLocation = _location;
    std::vector<EmptyLayout::Button> buttons;
    buttons.push_back({QStringLiteral("new-secret:import-url"),
                       texts.emptyAuthenticatorActionImport(), [alive, pageLocation, into] {
                           if (alive)
                               detached(importOtpAuthUrl(*alive, pageLocation, into),
                                        QStringLiteral("import an otpauth address"));
                       }});
    // Asked once, while the page is being built: a scanner that becomes available later gets its
    // button only on a newly built page.
    if (barcodeScannerSource().available())
        buttons.push_back({QStringLiteral("new-secret:scan"), texts.scanQrCodeTitle(),
                           [alive, pageLocation, into] {
                               if (alive)
                                   detached(scanOtpAuthUrl(alive, pageLocation, into),
                                            QStringLiteral("scan an otpauth address"));
                           }});
    // Cancel acts on the page itself, so it guards the page where the imports guard only the user.
    QPointer<NewSecretView> self(this);
    buttons.push_back({QStringLiteral("new-secret:cancel"), texts.cancel(), [self] {
                           if (self)
                               self->cancel();
                       }});
    auto *choices =
        new EmptyLayout(texts.importTotp(), texts.emptyAuthenticator(), std::move(buttons), parent);
    choices->setObjectName(QStringLiteral("new-secret:import"));
    return choices;
}

// Parameters are taken by value because the coroutine outlives the button click that starts it;
// references to the caller's variables could dangle across the await.
QCoro::Task<void> NewSecretView::scanOtpAuthUrl(QPointer<User> user, QString location,
                                                Summary into) {
    const std::optional<QString> url = co_await openScanBarcodeDialog(checkScannedOtpAuthUrl);
    // The user is tested after the await because the object can be destroyed while the dialog is
    // open. A dialog that yields no address ends here with nothing imported.
    if (!url || !user)
        co_return;
    co_await importTotpSecret(*user, location, *url, into);
}

// Runs however the page goes away, so cancel() leaves the session to it.
NewSecretView::~NewSecretView() {
    if (_session)
        _session->close();
}

// Shared by the Cancel buttons and the exit guard. The mode is cleared and the fallback copied
// into a local before navigating, so no member is read once navigation may have begun to replace
// the page.
void NewSecretView::cancel() {
    if (_user)
        _user->editor().setMode(std::nullopt);
    const QString fallback = listLocationOf(_location);
    if (AppNavigator *navigator = AppNavigator::attached())
        AppContext::model().history().back(*navigator, fallback);
    else
        AppContext::go(fallback);
}

void NewSecretView::registerOn(ScreenFactories &factories) {
    factories.registerScreen(
        QStringLiteral("NewSecretView"),
        [](const ScreenContext &context, QWidget *parent) -> QWidget * {
            User *user = AppContext::user();
            const std::optional<SecretType> type =
                maybeFromSecretTypeName(context.parameter(QStringLiteral("typeName")));
            std::optional<Summary> folder;
            if (user) {
                // Text that is not a valid id parses to a null QUuid. The loop refuses to match on
                // that, so a missing or malformed vaultId leads to the default folder.
                const QUuid folderId(context.parameter(QStringLiteral("vaultId")).toLower());
                for (const Summary &candidate : user->folders().list())
                    if (!folderId.isNull() && candidate.id == folderId)
                        folder = candidate;
                if (!folder) {
                    // A failed lookup of the default folder is turned into "no folder", so it ends
                    // in the bare widget below and no exception leaves the factory.
                    try {
                        folder = user->folders().findDefaultSummary();
                    } catch (const std::exception &) {
                        folder.reset();
                    }
                }
            }
            if (!user || !type || !folder) {
                auto *empty = new QWidget(parent);
                empty->setObjectName(QStringLiteral("NewSecretView"));
                return empty;
            }
            std::optional<Kind> kind;
            // The match is exact and case-sensitive: "org" gives Kind::org, while "Org" or an
            // unknown word leaves the kind unset, just as a missing parameter does.
            if (const std::optional<QString> contactType =
                    context.state.uri.queryValue(QStringLiteral("contactType"))) {
                if (*contactType == QStringLiteral("individual"))
                    kind = Kind::individual;
                else if (*contactType == QStringLiteral("org"))
                    kind = Kind::org;
                else if (*contactType == QStringLiteral("group"))
                    kind = Kind::group;
                else if (*contactType == QStringLiteral("location"))
                    kind = Kind::location;
            }
            return new NewSecretView(*user, context.state.location(), *folder, *type, kind, parent);
        });
}
