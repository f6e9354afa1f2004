#pragma once

#include "ffi/api/types/Summary.h"
#include "vault/contacts/DocumentGroup.h"

#include <QPointer>
#include <QWidget>

class ContactAvatarStore;
class ContactListView;
class QAbstractScrollArea;
class User;

// The contacts folder as an address book: one section per first character
// with its pinned letter header, one row per contact with its avatar, and
// the vCard import/export bar above the first section. Without groups (no
// contacts, or only contacts without names) it shows the folder's empty
// state instead. A click opens the contact under the folder; a right click
// shows its context menu.
// Control keys: "contacts:list", "contacts:view", "contacts:bar",
// "contacts:import", "contacts:export".
class ContactList : public QWidget {
    Q_OBJECT
public:
    ContactList(User &user, Summary folder, QList<DocumentGroup> groups, QWidget *parent = nullptr);

    // The scrolling list; null while the empty state shows.
    ContactListView *view() const { return _view; }
    QAbstractScrollArea *scrollArea() const;
    ContactAvatarStore *avatars() const { return _avatars; }

private:
    QWidget *buildBar();

    QPointer<User> _user;
    Summary _folder;
    ContactListView *_view = nullptr;
    ContactAvatarStore *_avatars = nullptr;
};
