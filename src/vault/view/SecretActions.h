#pragma once

#include "controls/IconPopupMenu.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "secret_forms/SecretFormSubmit.h"

#include <QPointer>

#include <functional>
#include <optional>

class User;

// The actions menu of a viewed secret (control key "secret:actions"): Edit,
// Change password, the type's own entries, one Move entry per other folder
// the person manages, Copy app link, Archive or Unarchive, and Delete.
// Entries carry "secret:action-" and the action as control keys.
class SecretActions : public IconPopupMenu {
    Q_OBJECT
public:
    static constexpr char32_t moreGlyph = 0xE5D4;
    static constexpr QRgb deleteColor = 0xFFFF5449;

    struct Options {
        Summary folder;
        SecretData secret;
        QList<PopupMenuCallback> extraActions;
        std::function<void()> onEdit;
        SecretSavedCallback onSaved;
        // The location the actions act for; the router's when absent.
        std::optional<QString> location;
    };

    SecretActions(User &user, Options options, QWidget *parent = nullptr);

    // The menu's entries as built, for the ones that check them.
    const QList<PopupMenuCallback> &records() const { return _records; }

    // The entries of the menu for the secret in the folder.
    static QList<PopupMenuCallback> buildRecords(QWidget *context, User &user,
                                                 const Options &options);

private:
    SecretActions(User &user, Options options, QList<PopupMenuCallback> records, QWidget *parent);

    QList<PopupMenuCallback> _records;
};
