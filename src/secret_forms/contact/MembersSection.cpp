/*
 * Shows a group's members and lets the user replace the list through a dialog. The button starts a
 * coroutine that loads the account's people, opens the dialog with them and the current members,
 * and hands the answer to setMembers(), which rebuilds the section. The coroutine suspends twice,
 * and the section may be destroyed during either wait, so it checks a guarded pointer after each
 * one.
 */
#include "secret_forms/contact/MembersSection.h"

#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/ContactFormCell.h"
#include "forms/FormSection.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/user/User.h"
#include "secret_forms/contact/ReadOnlyMembers.h"
#include "secret_forms/dialogs/GroupMembersDialog.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QPushButton>

#include <stdexcept>

namespace {
// The account's people, whom a group may hold.
QCoro::Task<std::vector<Document>> loadPeople(QPointer<User> user) {
    // The pointer is taken by value, so the coroutine keeps its own copy. The exception is raised
    // inside the coroutine and reaches whoever awaits the task, here guardFfiCall.
    if (!user)
        throw std::runtime_error("Signed out.");
    QFuture<std::vector<Document>> future = user->account().loadDocuments(
        {DocumentView(DocumentView_Contact{std::vector<Kind>{Kind::individual}})}, std::nullopt);
    std::vector<Document> people = co_await future;
    co_return people;
}
} // namespace

MembersSection::MembersSection(ContactSectionInputs inputs, User *user, QWidget *parent)
    : ContactListSection(std::move(inputs), QStringLiteral("contact:members-section"), parent),
      _user(user) {
    if (this->inputs().vcard)
        _members = this->inputs().vcard->member;
    rebuild();
}

QWidget *MembersSection::build() {
    // Only a non-empty list takes this path; a read-only section without members falls through to
    // an empty titled group that has no button.
    if (isReadOnly() && !_members.empty())
        return new ReadOnlyMembers(_members, _user);
    const AppLocalizations &texts = controlCatalogue(this);
    startCells(int(_members.size()), true);
    QWidget *list = nullptr;
    if (!isListFieldEmptyForRender(_members, isReadOnly())) {
        list = listCell<UriProperty>(
            QStringLiteral("member"), _members,
            [this](const QString &childName, int, const UriProperty &entry,
                   std::function<void(UriProperty)> onChanged) -> QWidget * {
                ContactFormCell::Options c;
                c.name = childName;
                c.formKey = inputs().formKey;
                c.readOnly = isReadOnly();
                c.value = entry.value;
                c.cellDecoration = nextCell();
                c.errorText = inputs().errorOf(childName);
                c.onSubmitted = inputs().submitAs(childName);
                c.readOnlyPopupMenuItems = copyMenu(entry.value);
                c.onChanged = [onChanged](const QString &text) {
                    onChanged(UriProperty{.value = text});
                };
                return new ContactFormCell(std::move(c));
            });
    }
    FormSection::Options s;
    s.title = texts.members();
    s.child = list;
    s.formKey = inputs().formKey;
    CellDecoration d;
    d.first = true;
    // Without members the heading is the whole group, so it closes its own frame; otherwise the
    // member cells continue below it.
    d.last = _members.empty();
    s.cellDecoration = d;
    if (!isReadOnly()) {
        // The label is fixed at build time, and the rebuild in setMembers() is what turns "add"
        // into "edit" once the first members are chosen.
        const QString label = _members.empty() ? texts.add() : texts.edit();
        s.trailing = [this, label](FormCell *, QWidget *) -> QWidget * {
            auto *choose = new QPushButton(label);
            choose->setObjectName(QStringLiteral("contact:choose-members"));
            choose->setProperty("variant", QStringLiteral("text"));
            connect(choose, &QPushButton::clicked, this,
                    [this] { detached(chooseMembers(), QStringLiteral("choose group members")); });
            return choose;
        };
    }
    return new FormSection(std::move(s));
}

void MembersSection::setMembers(std::vector<UriProperty> members) {
    _members = std::move(members);
    // The list cell built again registers the new list as "member".
    rebuild();
}

QCoro::Task<void> MembersSection::chooseMembers() {
    // Both pointers are taken before the first suspension. `self` becomes null when the section is
    // deleted, and `load` captures `user` rather than `this`, so the query does not touch the
    // section.
    QPointer<MembersSection> self(this);
    QPointer<User> user(_user);
    if (!user)
        co_return;
    // A failed query shows in the banner; the section stays as it is.
    static AppBannerPresenter banner;
    // Named first: GCC 12 destroys a capturing lambda made inside a co_await
    // expression twice.
    auto load = [user] { return loadPeople(user); };
    std::optional<std::vector<Document>> contacts = co_await guardFfiCall(std::move(load), banner);
    if (!self || !contacts)
        co_return;
    // The current members are read only now, after the load, so changes made to them while the
    // query ran are what the dialog starts from.
    std::optional<std::vector<UriProperty>> chosen =
        co_await openGroupMembersDialog(self, std::move(*contacts), self->_members);
    // No answer leaves the members as they are, whereas an answer holding an empty list is applied
    // and removes them all.
    if (!self || !chosen)
        co_return;
    self->setMembers(std::move(*chosen));
}
