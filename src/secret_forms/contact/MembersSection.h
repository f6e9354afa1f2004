#pragma once

#include "secret_forms/contact/ContactListSection.h"

#include <QCoro/QCoroTask>

class User;

// The members of a group ("member"). Editable: a "Members" group whose
// Add (no members yet) or Edit button picks the members among the
// account's people in the group-members dialog; a member that references a
// contact shows that contact, any other value is edited as text.
// Read-only: ReadOnlyMembers.
class MembersSection : public ContactListSection {
    Q_OBJECT
public:
    MembersSection(ContactSectionInputs inputs, User *user, QWidget *parent = nullptr);

    const std::vector<UriProperty> &members() const { return _members; }
    // Replaces the whole list, as the dialog's answer does.
    void setMembers(std::vector<UriProperty> members);
    QCoro::Task<void> chooseMembers();

    static bool shownInView(const Vcard &card) { return !card.member.empty(); }

protected:
    QWidget *build() override;

private:
    User *_user;
    std::vector<UriProperty> _members;
};
