/*
 * Puts together the body of a secret's page, either as an editable form or as header, password
 * check, read-only form and detail line. The constructor picks the mode once, from Options; to
 * switch, the owner builds a new widget. Both modes get their form settings from formOptions() and
 * their scroll area from scrollOf(). Edits and saves go back to the owner through the callbacks in
 * Options, except when a save in the form has moved the secret: then savedFromEdit() navigates to
 * its new page.
 */
#include "vault/view/ViewSecretWithData.h"

#include "controls/PagePadding.h"
#include "ffi/api/vcard/Vcard.h"
#include "l10n/AppLocalizations.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/FolderRoute.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretForm.h"
#include "vault/lists/SecretDetail.h"
#include "vault/view/SecretFormOrError.h"
#include "vault/view/SecretValidation.h"
#include "vault/view/ViewSecretHeader.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A contact's form starts on the card's kind; other types have none.
std::optional<Kind> contactKindOf(const SecretData &secret) {
    // The cast gives null for a secret of another type.
    const auto *contact = secret.secret.as<Secret_Contact>();
    if (!contact)
        return std::nullopt;
    // A card that states no kind counts as an individual.
    return contact->vcard->kind ? contact->vcard->kind->value : Kind::individual;
}

// None for a type whose form this build lacks; the form then says so.
std::optional<SecretFormRecord> formRecordOf(const Summary &folder, const SecretData &secret) {
    try {
        return FormRecordConversion::getFormRecord(folder, secret);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The form over the shown secret: read-only on the page, with its actions
// when editing.
SecretForm::Options formOptions(const ViewSecretWithData::Options &shown, User &user,
                                bool readOnly) {
    SecretForm::Options form;
    form.location = shown.location.value_or(AppContext::location());
    form.folder = shown.folder;
    form.type = shown.secret.meta.kind;
    form.secretData = shown.secret;
    form.contactType = contactKindOf(shown.secret);
    form.readOnly = readOnly;
    // One flag drives both settings, so a form is either read-only without actions or editable
    // with them.
    form.showActions = !readOnly;
    form.formRecord = formRecordOf(shown.folder, shown.secret);
    form.user = &user;
    return form;
}

QScrollArea *scrollOf(QWidget *body, QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    // Its controls take the focus, not the area.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("secret:form-scroll"));
    // Lets the body follow the width of the area; otherwise it would keep its own size and not
    // fill the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area takes ownership here, which is why the callers create the body without a parent.
    scroll->setWidget(body);
    return scroll;
}

} // namespace

ViewSecretWithData::ViewSecretWithData(User &user, Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _user(&user) {
    setObjectName(QStringLiteral("view-secret"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_options.editing ? buildEdit(user) : buildView(user));
}

// Fills only _form; header() and validation() stay null in edit mode.
QWidget *ViewSecretWithData::buildEdit(User &user) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The page's inset, as on the new-secret page.
    column->setContentsMargins(PagePadding::inset, PagePadding::inset, PagePadding::inset,
                               PagePadding::inset);
    SecretForm::Options form = formOptions(_options, user, false);
    form.onCancel = _options.onCancel;
    form.submitLabel = AppContext::intlOf(this).save();
    // The guarded pointer turns a save that ends after this widget is gone into a no-op.
    form.onSaved = [self = QPointer<ViewSecretWithData>(this)](const Summary &folder,
                                                               const SecretData &secret) {
        if (self)
            self->savedFromEdit(folder, secret);
    };
    QWidget *shown = buildSecretFormOrError(std::move(form), body);
    // Null if the widget shown isn't a form, so callers of form() must check for it.
    _form = qobject_cast<SecretForm *>(shown);
    column->addWidget(shown);
    column->addStretch(1);
    return scrollOf(body, this);
}

void ViewSecretWithData::savedFromEdit(const Summary &folder, const SecretData &secret) {
    // Compares the folder the form reports with the one the secret was shown under. Opened in A
    // and saved in A, the owner's callback runs and the page stays. Opened in A and saved in B,
    // the callback is skipped and the router goes to the secret under B, as the current route
    // still names A.
    if (folder.id == _options.folder.id) {
        if (_options.onSaved)
            _options.onSaved(folder, secret);
        return;
    }
    // Moved by the form: the secret's page under its new folder.
    if (secret.id)
        FolderRoute(folder.id).goViewSecret(*secret.id);
}

// Stacks the rows from top to bottom in the order they are added. The column has no side margins,
// so each row sets its own inset.
QWidget *ViewSecretWithData::buildView(User &user) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);

    ViewSecretHeader::Options header;
    header.folder = _options.folder;
    header.secret = _options.secret;
    header.onEdit = _options.onEdit;
    header.onSaved = _options.onSaved;
    header.location = _options.location;
    // Affects the header alone: the form below is read-only in this mode whatever the option says.
    header.readOnly = _options.readOnly;
    _header = new ViewSecretHeader(user, std::move(header), body);
    column->addWidget(_header);

    _validation = new SecretValidation(user, _options.secret, body);
    column->addWidget(_validation);

    // The form keeps the inset of the header and the detail line.
    auto *formRow = new QWidget(body);
    auto *formLayout = new QVBoxLayout(formRow);
    formLayout->setContentsMargins(PagePadding::inset, 0, PagePadding::inset, 0);
    QWidget *shown = buildSecretFormOrError(formOptions(_options, user, true), formRow);
    _form = qobject_cast<SecretForm *>(shown);
    formLayout->addWidget(shown);
    column->addWidget(formRow);

    // The detail line keeps the header's inset.
    auto *detailRow = new QWidget(body);
    auto *detailLayout = new QVBoxLayout(detailRow);
    detailLayout->setContentsMargins(16, 8, 16, 0);
    auto *detail = new SecretDetail(_options.folder, _options.secret.meta, true, true, detailRow);
    detailLayout->addWidget(detail);
    // The link leaves this page through the router, with the route of the folder that was clicked.
    connect(detail, &SecretDetail::folderLinkActivated, this,
            [](const QUuid &folderId) { AppContext::go(FolderRoute(folderId).uri().toString()); });
    column->addWidget(detailRow);
    // Takes up the height left over, so that a short secret stays at the top instead of being
    // spread out.
    column->addStretch(1);
    return scrollOf(body, this);
}
