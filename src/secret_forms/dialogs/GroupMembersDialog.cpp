#include "secret_forms/dialogs/GroupMembersDialog.h"

#include "controls/ControlCatalogue.h"
#include "controls/DialogAppBar.h"
#include "controls/FixedOutlinedButton.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogText.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "forms/FormActions.h"
#include "l10n/AppLocalizations.h"
#include "model/MemberUrn.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "navigation/DialogRoute.h"
#include "secret_forms/dialogs/GroupMembersList.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString memberPrefix = QStringLiteral("urn:tvm:member:");
}

void GroupMembersDialog::removeMissingMembers(std::vector<UriProperty> &members,
                                              const std::vector<Document> &contacts) {
    std::erase_if(members, [&contacts](const UriProperty &member) {
        if (!member.value.startsWith(memberPrefix))
            return false;
        const std::optional<QUuid> id = fromMemberUrn(member.value);
        return !id || std::none_of(contacts.begin(), contacts.end(),
                                   [&id](const Document &c) { return c.secretId == *id; });
    });
}

GroupMembersDialog::GroupMembersDialog(User &user, std::vector<Document> contacts,
                                       std::vector<UriProperty> members, QWidget *parent)
    : QWidget(parent), _contacts(std::move(contacts)), _members(std::move(members)) {
    setObjectName(QStringLiteral("group-members-dialog"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    if (_contacts.empty() || !user.folders().contact()) {
        auto *texts1 = new QWidget;
        auto *empty = new QVBoxLayout(texts1);
        empty->setContentsMargins(0, 0, 0, 0);
        empty->setSpacing(4);
        QLabel *first = dialogTitle(texts.editGroupNoContactsText1());
        first->setObjectName(QStringLiteral("group-members:no-contacts"));
        empty->addWidget(first);
        QLabel *second = dialogDetail(texts.editGroupNoContactsText2());
        second->setWordWrap(true);
        empty->addWidget(second);
        column->addWidget(texts1);
    } else {
        QLabel *title = dialogDetail(texts.editGroupMembersTitle());
        title->setObjectName(QStringLiteral("group-members:title"));
        column->addWidget(title);
        _list = new GroupMembersList(_contacts, _members,
                                     [this](const std::vector<UriProperty> &changed) {
                                         std::vector<UriProperty> members = changed;
                                         removeMissingMembers(members, _contacts);
                                         _members = std::move(members);
                                     });
        column->addWidget(_list);
    }

    QPointer<GroupMembersDialog> self(this);
    auto *ok = new QPushButton(texts.ok());
    ok->setObjectName(QStringLiteral("dialog-submit"));
    connect(ok, &QPushButton::clicked, this, [this] {
        std::vector<UriProperty> members = _members;
        removeMissingMembers(members, _contacts);
        DialogRoute::closeFrom(this, std::any(std::move(members)));
    });
    auto *cancel = new FixedOutlinedButton(texts.cancel(), [self] {
        if (self)
            DialogRoute::closeFrom(self);
    });
    cancel->setObjectName(QStringLiteral("dialog-cancel"));
    column->addWidget(new FormActions(ok, cancel));
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("group-members:scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);

    auto *title = new QLabel(texts.editGroupTitle());
    title->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenScaffold(scroll, new DialogAppBar(title)));
}

QCoro::Task<std::optional<std::vector<UriProperty>>>
openGroupMembersDialog(QWidget *context, std::vector<Document> contacts,
                       std::vector<UriProperty> members) {
    Q_UNUSED(context)
    beforeShowDialog();
    QWidget *content =
        guardedDialog([contacts, members](QWidget *parent) -> QWidget * {
            User *user = UserScope::of(parent);
            if (!user)
                return new QWidget;
            return new GroupMembersDialog(*user, contacts, members, parent);
        });
    std::any closed = co_await DialogRoute::show(QStringLiteral("group-members"),
                                                 DialogRoute::Kind::general, content);
    co_return dialogValue<std::vector<UriProperty>>(closed);
}
