/*
 * Keeps the tags, verify flag and custom fields of one secret form and builds the record's user
 * data from them. The init methods load the stored values and the baselines that hasStateChanges
 * compares against. The section made by getUserDataFields calls back into reorder, remove, rename
 * and editModeChanged; each ends in stateChanged, which hands the section new options and then
 * calls secretFormChanged. valueChanged only records typed text.
 */
#include "secret_forms/fields/SecretFormState.h"

#include "controls/ControlCatalogue.h"
#include "forms/TagEditor.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "secret_forms/fields/SecretFormEditActions.h"
#include "secret_forms/fields/UserDataFields.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <stdexcept>

SecretFormState::SecretFormState(FormWidgetState &form) : _form(form) {}

SecretFormState::~SecretFormState() = default;

void SecretFormState::initTags(std::optional<QStringList> tags) {
    _tags = tags ? std::move(*tags) : QStringList();
    _initialTags = _tags;
}

// _fieldsEdited is not lowered again, so a field added and then removed still counts as a change.
// The flag and the tags are compared by value: ticking verify twice leaves nothing changed.
bool SecretFormState::hasStateChanges() const {
    return _fieldsEdited || _verify != _initialVerify || _tags != _initialTags;
}

namespace {

// The fields of the rows that can be opened, and the failure of any other.
CustomFieldList openRows(const std::vector<SecretRow> &rows, std::optional<QString> &error) {
    CustomFieldList fields;
    fields.reserve(rows.size());
    for (const SecretRow &row : rows) {
        try {
            fields.push_back(CustomField::getField(row));
        } catch (const std::invalid_argument &e) {
            // With several failing rows the last one's message is kept; the rows that open are
            // still returned, in stored order.
            error = QString::fromUtf8(e.what());
        }
    }
    return fields;
}

} // namespace

void SecretFormState::initUserData(std::optional<UserData> userData) {
    _userData = userData ? std::move(*userData) : UserData{};
    // Cleared first, since openRows writes the error only on a failure and would otherwise leave
    // the message of an earlier load.
    _userDataError.reset();
    _customFields = openRows(_userData.fields, _userDataError);
    // Only a field the person adds takes the focus: stored fields opening
    // with the form would take it from the form's first cell.
    for (const std::shared_ptr<CustomField> &field : _customFields)
        field->getAutoFocus();
}

void SecretFormState::initFlags(std::optional<uint32_t> flags) {
    // Other bits are ignored: 3 turns verification on, 2 leaves it off, as do absent flags.
    _verify = flags && (*flags & 1u);
    _initialVerify = _verify;
}

// Works on a copy of the list, whose shared pointers keep the fields alive if the person removes
// one while an update is awaited.
QCoro::Task<std::vector<SecretRow>> SecretFormState::getCustomFields() const {
    // Every update starts before the first is awaited, so changed
    // attachments are read side by side; the answer keeps the list's order.
    const CustomFieldList fields = _customFields;
    std::vector<QCoro::Task<SecretRow>> updates;
    updates.reserve(fields.size());
    for (const std::shared_ptr<CustomField> &field : fields)
        updates.push_back(field->update());
    std::vector<SecretRow> rows;
    rows.reserve(updates.size());
    for (QCoro::Task<SecretRow> &update : updates) {
        SecretRow row = co_await std::move(update);
        rows.push_back(std::move(row));
    }
    co_return rows;
}

QCoro::Task<UserData> SecretFormState::buildUserData(std::optional<QString> comment) const {
    UserData data;
    data.fields = co_await getCustomFields();
    if (comment && !comment->isEmpty())
        data.comment = std::move(comment);
    co_return data;
}

QCoro::Task<bool> SecretFormState::validateCustomFields() {
    const AppLocalizations &texts = controlCatalogue(&_form);
    QList<std::pair<QString, QString>> found;
    // Saving without a row that could not be opened would lose it.
    if (_userDataError)
        found.append({QStringLiteral("custom-fields"), *_userDataError});
    // Each field gets one message at most. A value of only spaces counts as blank, and the link
    // check comes last, so its message replaces the blank one when both apply.
    for (const std::shared_ptr<CustomField> &field : _customFields) {
        std::optional<QString> message;
        if (field->value().trimmed().isEmpty())
            message = texts.isRequired();
        // The address is checked as typed; it is saved trimmed.
        if (field->type() == FieldType::Link &&
            !CoreCalls::instance().validateWebUrl(field->value()))
            message = texts.mustBeUrl();
        if (message)
            found.append({field->fieldName(), *message});
    }
    for (const auto &[name, message] : found)
        _form.setError(name, message);
    co_return found.isEmpty();
}

// The validator is used for its effect on _tags: text never confirmed with Enter is in the list
// once it has run.
FormWidgetState::AsyncValidator SecretFormState::tagsValidator() {
    QPointer<FormWidgetState> form(&_form);
    return [this, form](QVariant value) -> QCoro::Task<std::optional<QString>> {
        const QString pending = value.toString();
        if (form && !pending.isEmpty()) {
            // Taken as the chips take them, so that Enter and Save agree: a
            // typed tag replaces one equal ignoring case ("Work" beside
            // "work"), and each submit, while the text stays in its field,
            // takes it again without adding it twice.
            _tags = TagEditor::added(_tags, TagEditor::parse(pending));
            // The custom fields did not change: the section stays as it is.
            secretFormChanged();
        }
        co_return std::nullopt;
    };
}

UserDataFields *SecretFormState::getUserDataFields(Summary folder, std::optional<QUuid> secretId,
                                                   bool readOnly, std::optional<UserData> userData,
                                                   std::function<void()> onSubmitted) {
    UserDataFields::Options options;
    options.folder = std::move(folder);
    options.secretId = secretId;
    options.formKey = _form.formKey();
    options.readOnly = readOnly;
    options.editMode = _editMode;
    options.error = _userDataError;
    QPointer<FormWidgetState> form(&_form);
    options.errorText = [form](const QString &name) -> std::optional<QString> {
        return form ? form->errors().value(name) : std::nullopt;
    };
    // An editable section shares the field objects of _customFields, so what it shows is what gets
    // saved; a read-only one gets objects of its own.
    if (readOnly) {
        // The stored fields, made afresh: a read-only form shows its record.
        if (userData) {
            std::optional<QString> error;
            options.fields = openRows(userData->fields, error);
            options.error = error;
        }
    } else {
        options.fields = _customFields;
    }
    // These callbacks hold a bare this, so the state must outlive the section that calls them.
    UserFieldCallbacks &c = options.callbacks;
    c.reorder = [this](int oldIndex, int newIndex) { reorder(oldIndex, newIndex); };
    c.remove = [this](int index, const QString &name) { remove(index, name); };
    c.rename = [this](const std::shared_ptr<CustomField> &field, QString label) {
        rename(field, std::move(label));
    };
    c.valueChanged = [this](const QString &name, const QString &value) {
        valueChanged(name, value);
    };
    c.onSubmitted = std::move(onSubmitted);
    c.editModeChanged = [this](bool on) { editModeChanged(on); };
    auto *section = new UserDataFields(std::move(options));
    if (!readOnly)
        _section = section;
    return section;
}

SecretFormEditActions *SecretFormState::getEditActions() {
    auto *actions = new SecretFormEditActions(_verify, [this](bool on) { _verify = on; });
    // With the form as the connection's context, the link to addCustomField ends when the form is
    // destroyed.
    QObject::connect(actions, &SecretFormEditActions::customFieldAdded, &_form,
                     [this](const std::shared_ptr<CustomField> &field) { addCustomField(field); });
    return actions;
}

void SecretFormState::reorder(int oldIndex, int newIndex) {
    const int count = int(_customFields.size());
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count)
        return;
    // Taking the field out shifts the later ones up by one, so a gap below it is one less
    // afterwards. With A B C D, moving 0 to gap 3 inserts at 2 and gives B C A D; moving 3 to gap
    // 1 gives A D B C.
    if (oldIndex < newIndex)
        newIndex -= 1;
    std::shared_ptr<CustomField> moved = _customFields[size_t(oldIndex)];
    _customFields.erase(_customFields.begin() + oldIndex);
    _customFields.insert(_customFields.begin() + newIndex, std::move(moved));
    _fieldsEdited = true;
    stateChanged();
}

void SecretFormState::remove(int index, const QString &) {
    if (index < 0 || index >= int(_customFields.size()))
        return;
    _customFields.erase(_customFields.begin() + index);
    // A section without fields has no toggle, so edit mode left on here could not be switched off.
    if (_customFields.empty())
        _editMode = false;
    _fieldsEdited = true;
    stateChanged();
}

void SecretFormState::rename(const std::shared_ptr<CustomField> &field, QString label) {
    field->setLabel(std::move(label));
    _fieldsEdited = true;
    stateChanged();
}

// Finds the field by its name; a name not in the list is ignored. The old value is compared before
// setValue overwrites it, and no rebuild follows, as that would replace the cell being typed in.
void SecretFormState::valueChanged(const QString &fieldName, const QString &value) {
    for (const std::shared_ptr<CustomField> &field : _customFields)
        if (field->fieldName() == fieldName) {
            if (field->value() != value)
                _fieldsEdited = true;
            field->setValue(value);
            return;
        }
}

void SecretFormState::editModeChanged(bool editMode) {
    _editMode = editMode;
    stateChanged();
}

void SecretFormState::addCustomField(std::shared_ptr<CustomField> field) {
    _customFields.push_back(std::move(field));
    _editMode = false;
    _fieldsEdited = true;
    stateChanged();
}

void SecretFormState::stateChanged() {
    if (_section) {
        // Starting from the section's own options keeps its folder, callbacks and error. _section
        // is null before an editable section is made and after it is deleted.
        UserDataFields::Options options = _section->options();
        options.fields = _customFields;
        options.editMode = _editMode;
        _section->setOptions(std::move(options));
    }
    secretFormChanged();
}
