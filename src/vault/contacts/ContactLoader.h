#pragma once

#include "vault/contacts/ContactListItem.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class User;

// One contact by its member reference ("urn:tvm:member:" and its id): a
// small spinner while it is looked up in the contacts folder (once), then
// its row, a warning naming the reference when no such contact exists, or
// the error view when the look-up failed or the account has no contacts
// folder.
// Control keys: "contact-loader", "contact-loader:progress",
// "contact-loader:error", "contact-loader:missing", and the row's.
class ContactLoader : public QWidget {
    Q_OBJECT
public:
    ContactLoader(User &user, QString memberUrn, ContactListItem::TapAction onTap = {},
                  QWidget *parent = nullptr);

    // Makes this the view of a member reference in the contact form's cells,
    // and the contact row and avatar the group members show.
    static void registerMemberView();

    // The row once loaded; null otherwise.
    ContactListItem *item() const { return _item; }

private:
    QCoro::Task<void> load();
    void setContent(QWidget *content);
    void showFailure(std::exception_ptr error);

    QPointer<User> _user;
    QString _memberUrn;
    ContactListItem::TapAction _onTap;
    QWidget *_content = nullptr;
    ContactListItem *_item = nullptr;
};
