#pragma once

#include "controls/PopupMenuCallback.h"
#include "ffi/api/types/Summary.h"
#include "secret_forms/fields/CustomField.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class FormKey;
class User;

// The custom fields of a read-only form: one read-only cell per field, the
// group's corners rounded at its ends, each with its copy menu (and, for an
// attached file, download, checksum, preview and information).
class ReadOnlyFields : public QWidget {
    Q_OBJECT
public:
    ReadOnlyFields(Summary folder, std::optional<QUuid> secretId, FormKey *formKey,
                   CustomFieldList fields, QWidget *parent = nullptr);
};

// The menu of a read-only field. An attachment: Download, Copy value, Copy
// label, Copy both, Copy checksum, View image (supported image types only),
// Get info; any other field: Copy value, Copy label, Copy both. Without a
// user, the signed-in user of the context's scope is taken when an entry
// needs one.
QList<PopupMenuCallback> getReadOnlyPopupMenuItems(QWidget *context, User *user,
                                                   const std::shared_ptr<CustomField> &field,
                                                   std::optional<QUuid> secretId, Summary folder);
