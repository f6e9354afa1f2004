#pragma once

#include "ffi/api/types/SecretRow.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"
#include "forms/FormWidgetState.h"
#include "secret_forms/fields/CustomField.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SecretFormEditActions;
class UserDataFields;

// What every secret form holds beside its type's own cells: the tags, the
// flag that asks for identity verification before the secret is shown, the
// custom fields with the user data the form was opened with, and the
// custom-field section's edit mode. A secret form derives from its
// FormWidget<Record> first and from this second, handing this its own
// FormWidgetState (whose error map the custom fields write to).
//
// Changes that the person makes through the section (reorder, remove,
// rename, edit mode, a new field) are one state change each: the section is
// rebuilt once and secretFormChanged() runs. Typing in a field is no state
// change and rebuilds nothing.
class SecretFormState {
public:
    virtual ~SecretFormState();

    SecretFormState(const SecretFormState &) = delete;
    SecretFormState &operator=(const SecretFormState &) = delete;

    // Called by the form when its state is created, in this order, each with
    // the field of the initial record (none when there is none).
    void initTags(std::optional<QStringList> tags);
    // Makes one field per stored row (each with a fresh field name). A row
    // that is not a note, password, link or file cannot be edited: the
    // section shows userDataError() and the form refuses to save, so the
    // row is never dropped by a save.
    void initUserData(std::optional<UserData> userData);
    // Verification is on when bit 0 of flags is set.
    void initFlags(std::optional<uint32_t> flags);

    // Whether the person changed the tags, the verify flag or the custom
    // fields since the form opened (the cells' own values aside).
    bool hasStateChanges() const;

    bool verify() const { return _verify; }
    void setVerify(bool verify) { _verify = verify; }
    // The record's flags: exactly 1 when verify is on, else 0.
    uint32_t flags() const { return _verify ? 1u : 0u; }
    const QStringList &tags() const { return _tags; }
    void setTags(QStringList tags) { _tags = std::move(tags); }
    const UserData &userData() const { return _userData; }
    const CustomFieldList &customFields() const { return _customFields; }
    bool editMode() const { return _editMode; }
    // "unsupported secret type found in user field" when a stored row could
    // not be opened.
    const std::optional<QString> &userDataError() const { return _userDataError; }

    // The rows to save, in list order; every field's update starts at once.
    // Fails with the first failure of any field's update.
    QCoro::Task<std::vector<SecretRow>> getCustomFields() const;
    // The record's user data: the rows of getCustomFields and the comment,
    // none when it is absent or empty.
    QCoro::Task<UserData> buildUserData(std::optional<QString> comment) const;

    // Checks every field in one pass: a blank value "is required"; a link
    // the core library rejects "must be a valid URL". Messages go into the
    // form's error map under the fields' names; true when none was found.
    // False as well while a stored row could not be opened (its message
    // under "custom-fields").
    QCoro::Task<bool> validateCustomFields();

    // The validator the form registers under "tags": text still in the tag
    // input at submission is added to the tags. Never reports an error.
    FormWidgetState::AsyncValidator tagsValidator();

    // The custom-field section that ends the form's cells. userData is the
    // initial record's (what a read-only form shows); onSubmitted runs when
    // Enter is pressed in a field (the form's onTextFieldSubmitted). The
    // form owns the widget; this state keeps it current.
    UserDataFields *getUserDataFields(Summary folder, std::optional<QUuid> secretId, bool readOnly,
                                      std::optional<UserData> userData,
                                      std::function<void()> onSubmitted);
    // The add-field button and the verify checkbox shown under an editable
    // form; its new fields come to this form only.
    SecretFormEditActions *getEditActions();

    // The section's actions, each one state change but valueChanged.
    // Moves a field as a reorderable list reports it: newIndex counts the
    // gaps of the list before the move.
    void reorder(int oldIndex, int newIndex);
    // Removes the field at index; edit mode ends with the last field.
    void remove(int index, const QString &fieldName);
    void rename(const std::shared_ptr<CustomField> &field, QString label);
    // Records a typed value; rebuilds nothing.
    void valueChanged(const QString &fieldName, const QString &value);
    void editModeChanged(bool editMode);
    // A new field from this form's add-field button: appended last, edit
    // mode ends.
    void addCustomField(std::shared_ptr<CustomField> field);

    FormWidgetState &formState() const { return _form; }

protected:
    explicit SecretFormState(FormWidgetState &form);

    // After every state change (the section is already rebuilt).
    virtual void secretFormChanged() {}

private:
    void stateChanged();

    FormWidgetState &_form;
    bool _verify = false;
    bool _initialVerify = false;
    QStringList _tags;
    QStringList _initialTags;
    bool _fieldsEdited = false;
    UserData _userData;
    CustomFieldList _customFields;
    bool _editMode = false;
    std::optional<QString> _userDataError;
    QPointer<UserDataFields> _section;
};
