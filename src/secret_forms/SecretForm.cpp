/*
 * Turns the host's options into one SecretFormContext, hands it to the builder registered for the
 * secret's type and shows the widget it returns in a layout without margins. The builders sit in a
 * table shared by the whole process, so a replaced builder counts for forms constructed
 * afterwards, not for those already shown. The constructor does all the work in a fixed order:
 * builder and user are checked first, then the mode picks the keys, submit handler and name check,
 * then the initial record and the file preview are added.
 */
#include "secret_forms/SecretForm.h"

#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretFormKeys.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"
#include "secret_forms/forms/AccountForm.h"
#include "secret_forms/forms/BankForm.h"
#include "secret_forms/forms/CardForm.h"
#include "secret_forms/forms/ContactForm.h"
#include "secret_forms/forms/CredentialsForm.h"
#include "secret_forms/forms/FileForm.h"
#include "secret_forms/forms/IdentityForm.h"
#include "secret_forms/forms/NoteForm.h"
#include "secret_forms/forms/PasswordForm.h"
#include "secret_forms/forms/PemForm.h"
#include "secret_forms/forms/TotpForm.h"

#include <QHash>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The form is made without a parent; the constructor's addWidget call gives it one, and with it an
// owner.
template <typename Form> SecretForm::Builder formBuilder() {
    return [](const SecretFormContext &c) -> QWidget * { return new Form(c); };
}

// Filled on the first call, so no other static object has to exist before it. Callers get the live
// table and no lock is taken, so lookups and setBuilder belong on one thread.
QHash<int, SecretForm::Builder> &builders() {
    // The forms built so far; the other types answer "unsupported form type".
    static QHash<int, SecretForm::Builder> table{
        {tvm::enumIndex(SecretType::account), formBuilder<AccountForm>()},
        {tvm::enumIndex(SecretType::password), formBuilder<PasswordForm>()},
        {tvm::enumIndex(SecretType::note), formBuilder<NoteForm>()},
        {tvm::enumIndex(SecretType::card), formBuilder<CardForm>()},
        {tvm::enumIndex(SecretType::bank), formBuilder<BankForm>()},
        {tvm::enumIndex(SecretType::identity), formBuilder<IdentityForm>()},
        {tvm::enumIndex(SecretType::totp), formBuilder<TotpForm>()},
        {tvm::enumIndex(SecretType::pem), formBuilder<PemForm>()},
        {tvm::enumIndex(SecretType::file), formBuilder<FileForm>()},
        {tvm::enumIndex(SecretType::list), formBuilder<CredentialsForm>()},
        {tvm::enumIndex(SecretType::contact), formBuilder<ContactForm>()},
    };
    return table;
}

} // namespace

// Without a stored secret readOnly has no say: modeOf(true, false) is create.
SecretForm::Mode SecretForm::modeOf(bool readOnly, bool hasSecret) {
    if (!hasSecret)
        return Mode::create;
    return readOnly ? Mode::view : Mode::edit;
}

// A type missing from the table gives an empty std::function, which the constructor tests for.
SecretForm::Builder SecretForm::builder(SecretType type) {
    return builders().value(tvm::enumIndex(type));
}

// An empty builder stored here makes the constructor treat the type as having no form.
void SecretForm::setBuilder(SecretType type, Builder builder) {
    builders().insert(tvm::enumIndex(type), std::move(builder));
}

SecretForm::SecretForm(Options options, QWidget *parent)
    : QWidget(parent), _mode(modeOf(options.readOnly, options.secretData.has_value())) {
    const Builder build = builder(options.type);
    if (!build)
        FormRecordConversion::throwUnsupported(options.type);
    User *user = options.user ? options.user : UserScope::of(parent);
    if (!user)
        throw std::logic_error("A secret form needs a signed-in user");
    // The submit handlers keep the address of this clock, so a clock from the options must outlive
    // the form and its running saves.
    const Clock &clock = options.clock ? *options.clock : Clock::system();

    SecretFormContext c;
    c.user = user;
    // The keys are shared per type and mode, not made per form. Fetching them throws for a type
    // that SecretFormKeys::hasForm denies, so registering a builder alone does not give a type a
    // form.
    switch (_mode) {
    case Mode::edit:
        c.formKey = &SecretFormKeys::getEditFormKey(options.type);
        c.stateKey = &SecretFormKeys::getEditFormPrimaryKey(options.type);
        break;
    case Mode::view:
        c.formKey = &SecretFormKeys::getViewFormKey(options.type);
        break;
    case Mode::create:
        c.formKey = &SecretFormKeys::getNewFormKey(options.type);
        break;
    }
    if (_mode == Mode::edit) {
        // The record the edit started from decides what changed; it is the
        // host's, or made from the stored secret.
        const SecretFormRecord initial =
            options.formRecord
                ? *options.formRecord
                : FormRecordConversion::getFormRecord(options.folder, *options.secretData);
        // The handler keeps its own copies of the stored secret and the initial record, so a
        // submit is compared with what the form was opened with.
        c.onSubmit = getEditFormSubmit(*user, options.location, options.folder, *options.secretData,
                                       initial, options.onSaved, clock);
        c.checkAvailability = checkEditSecretAvailability(*user, *options.secretData);
    } else if (_mode == Mode::create) {
        c.onSubmit = getNewFormSubmit(*user, options.location, options.type, clock);
        c.checkAvailability = checkNewSecretAvailability(*user);
    } else {
        // A viewed secret shows no actions and never submits: Enter on one
        // of its values must not save a copy of it as a new secret.
        c.checkAvailability = checkNewSecretAvailability(*user);
    }
    // A host's record wins. Otherwise a stored secret goes through the same conversion as the
    // edit's starting record above, so the values shown and the values compared with agree.
    c.initialRecord = options.formRecord;
    if (!c.initialRecord && options.secretData)
        c.initialRecord = FormRecordConversion::getFormRecord(options.folder, *options.secretData);
    if (!options.readOnly)
        c.autofocusField = QStringLiteral("name");
    c.submitLabel = options.submitLabel;
    c.readOnly = options.readOnly;
    c.onCancel = options.onCancel;
    c.showActions = options.showActions;
    c.folder = options.folder;
    c.secretData = options.secretData;
    c.contactType = options.contactType.value_or(Kind::individual);
    if (options.secretData) {
        // Stays null unless the stored secret is a file, so other types get neither file facts nor
        // a preview action.
        if (const auto *file = options.secretData->secret.as<Secret_File>()) {
            c.fileMeta = FileMetaData::fromFile(*file);
            // The preview runs on as a detached task; these pointers turn null when the user or
            // this form is destroyed, where plain ones would dangle.
            QPointer<User> owner(user);
            QPointer<QWidget> self(this);
            // Folder, secret and facts are captured as copies because options and c are gone once
            // the constructor returns.
            c.onPreview = [owner, self, folder = options.folder, data = *options.secretData,
                           meta = *c.fileMeta] {
                detached(viewFileImage(self, owner, folder, data, meta),
                         QStringLiteral("file preview"));
            };
        }
    }

    // The context must be complete by now, and it is a local: a form has to copy whatever it needs
    // after its construction.
    _form = build(c);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_form);
}
