#include "secret_forms/fields/ReadOnlyFields.h"

#include "ffi/api/types/SecretData.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "secret_forms/fields/CustomFieldWidget.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {} // namespace

QList<PopupMenuCallback> getReadOnlyPopupMenuItems(QWidget *context, User *user,
                                                   const std::shared_ptr<CustomField> &field,
                                                   std::optional<QUuid> secretId, Summary folder) {
    std::shared_ptr<CustomField> held = field;
    const auto label = [held] { return held->label(); };
    const auto value = [held] { return held->getFieldValue(); };
    const Secret &secret = *field->row().secret;
    const auto *file = secret.as<Secret_File>();
    if (!file)
        return keyValuePopupMenu(context, label, value);
    SecretData data{secretId, field->row().meta, secret};
    QList<PopupMenuCallback> items{getFileDownloadMenuItem(context, user, folder, data)};
    items.append(keyValuePopupMenu(context, label, value));
    QPointer<QWidget> guarded(context);
    QPointer<User> owner(user);
    items.append(getFilePopupMenuItems(context, FileMetaData::fromFile(*file),
                                       [guarded, owner, folder, data](const FileMetaData &meta) {
                                           detached(
                                               viewFileImage(guarded, owner, folder, data, meta),
                                               QStringLiteral("view image"));
                                       }));
    return items;
}

ReadOnlyFields::ReadOnlyFields(Summary folder, std::optional<QUuid> secretId, FormKey *formKey,
                               CustomFieldList fields, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("custom-fields:read-only"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Looked up once for the whole build.
    User *user = UserScope::of(parent);
    const int count = int(fields.size());
    for (int index = 0; index < count; ++index) {
        CustomFieldWidgetOptions o;
        o.field = fields[size_t(index)];
        o.cellDecoration.first = index == 0;
        o.cellDecoration.last = index + 1 == count;
        o.formKey = formKey;
        o.index = index;
        o.readOnly = true;
        o.editMode = false;
        o.readOnlyPopupMenuItems = getReadOnlyPopupMenuItems(this, user, o.field, secretId, folder);
        column->addWidget(getCustomFieldWidget(std::move(o)));
    }
}
