#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/vcard/UriProperty.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <vector>

class User;

// The members of a group for reading: their contacts, loaded once in one
// call from the contacts folder, as rows under "Members" with a rule
// between neighbours; a tap opens the contact. A member that is no contact
// reference, or whose contact is gone, is left out; no member found shows
// nothing. Control keys: "members:loading", "members:error", "members:list".
class ReadOnlyMembers : public QWidget {
    Q_OBJECT
public:
    ReadOnlyMembers(std::vector<UriProperty> members, User *user, QWidget *parent = nullptr);

    // The ids of the members that reference contacts, in order.
    static std::vector<QUuid> memberIds(const std::vector<UriProperty> &members);

private:
    QCoro::Task<void> load();
    void setContent(QWidget *content);
    void showList(const Summary &folder, const std::vector<Document> &documents);

    std::vector<UriProperty> _members;
    QPointer<User> _user;
    QWidget *_content = nullptr;
};
