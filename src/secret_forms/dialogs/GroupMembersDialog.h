#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/vcard/UriProperty.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>
#include <vector>

class GroupMembersList;
class User;

// The members of a group, ticked among the account's people, full screen.
// Without people (or without a contacts folder) it says so. "Ok" closes
// with the ticked list less the contact references that name none of the
// people; other member addresses stay. "Cancel" closes with nothing.
class GroupMembersDialog : public QWidget {
    Q_OBJECT
public:
    GroupMembersDialog(User &user, std::vector<Document> contacts,
                       std::vector<UriProperty> members, QWidget *parent = nullptr);

    const std::vector<UriProperty> &members() const { return _members; }
    GroupMembersList *list() const { return _list; }

    // Removes the contact references ("urn:tvm:member:") that name none of
    // the contacts; the ids compare without regard to case.
    static void removeMissingMembers(std::vector<UriProperty> &members,
                                     const std::vector<Document> &contacts);

private:
    std::vector<Document> _contacts;
    std::vector<UriProperty> _members;
    GroupMembersList *_list = nullptr;
};

// Opens the dialog ("group-members", full window, inside the user guard);
// answers the new member list, or nothing when cancelled or signed out.
QCoro::Task<std::optional<std::vector<UriProperty>>>
openGroupMembersDialog(QWidget *context, std::vector<Document> contacts,
                       std::vector<UriProperty> members);
