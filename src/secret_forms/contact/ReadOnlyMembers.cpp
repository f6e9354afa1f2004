/*
 * Loads the contacts that a group's members refer to and lists them as rows that open on a tap.
 * The constructor puts up a loading indicator and starts load(), which ends in one of three ways:
 * an error, an empty widget, or the list from showList(). Each of these goes through setContent(),
 * which keeps a single content widget in the layout. Loading is asynchronous, so this widget and
 * the user are tracked by QPointer.
 */
#include "secret_forms/contact/ReadOnlyMembers.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/ControlCatalogue.h"
#include "controls/DividerBetweenExtension.h"
#include "controls/LoadingIndicator.h"
#include "controls/TitledBox.h"
#include "controls/TitledBoxContent.h"
#include "controls/TitledBoxHeading.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/MemberUrn.h"
#include "model/user/User.h"
#include "navigation/FolderRoute.h"
#include "secret_actions/SecretGate.h"
#include "secret_forms/contact/ContactViews.h"

#include <QCoro/QCoroFuture>
#include <QVBoxLayout>

// Members whose value yields no id are skipped, so the result can be shorter than the input.
// Duplicates are kept: members A, text, B, A give the ids A, B, A.
std::vector<QUuid> ReadOnlyMembers::memberIds(const std::vector<UriProperty> &members) {
    std::vector<QUuid> ids;
    for (const UriProperty &member : members)
        if (const std::optional<QUuid> id = fromMemberUrn(member.value))
            ids.push_back(*id);
    return ids;
}

ReadOnlyMembers::ReadOnlyMembers(std::vector<UriProperty> members, User *user, QWidget *parent)
    : QWidget(parent), _members(std::move(members)), _user(user) {
    setObjectName(QStringLiteral("contact:members"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *loading = new LoadingIndicator;
    loading->setObjectName(QStringLiteral("members:loading"));
    setContent(loading);
    // Comes last, because a QCoro task runs at once up to its first suspension. Without a contacts
    // folder, load() reaches setContent() before this constructor returns, and the layout and the
    // loading indicator must exist by then.
    detached(load(), QStringLiteral("load group members"));
}

void ReadOnlyMembers::setContent(QWidget *content) {
    if (_content) {
        // deleteLater() removes the old widget only when control returns to the event loop. Hiding
        // it first keeps it from showing beside its replacement.
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    layout()->addWidget(content);
}

QCoro::Task<void> ReadOnlyMembers::load() {
    QPointer<ReadOnlyMembers> self(this);
    // A null user and an account without a contacts folder both leave this empty, and both take
    // the error path below.
    const std::optional<Summary> folder = _user ? _user->folders().contact() : std::nullopt;
    std::exception_ptr failure;
    std::vector<Document> documents;
    if (!folder) {
        failure = std::make_exception_ptr(std::runtime_error("The account has no contacts folder."));
    } else {
        try {
            QFuture<std::vector<Document>> future = _user->account().loadDocuments(
                {DocumentView(DocumentView_Documents{folder->id, memberIds(_members)})},
                std::nullopt);
            // An exception stored in the future is rethrown here and kept as a pointer, so a
            // failed load and a missing folder are reported by the same code.
            documents = co_await future;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The widget may have been deleted while the load was suspended. No member may be touched
    // after the await until this check has passed.
    if (!self)
        co_return;
    if (failure) {
        auto *error =
            new AsyncSnapshotError(failure, controlCatalogue(this).loadContactMembersError());
        error->setObjectName(QStringLiteral("members:error"));
        setContent(error);
        co_return;
    }
    if (documents.empty()) {
        auto *nothing = new QWidget;
        // No document found is not an error: a zero-sized widget replaces the indicator and takes
        // up no room.
        nothing->setFixedSize(0, 0);
        setContent(nothing);
        co_return;
    }
    showList(*folder, documents);
}

void ReadOnlyMembers::showList(const Summary &folder, const std::vector<Document> &documents) {
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<QWidget *> items;
    QPointer<ReadOnlyMembers> self(this);
    QPointer<User> user = _user;
    // One route object is shared by the handlers of all rows instead of being built for each.
    const auto route = std::make_shared<const FolderRoute>(folder.id);
    for (const Document &document : documents) {
        if (!_user)
            break;
        items.append(ContactViews::row(*_user, folder, document,
                                       [self, user, route](const Document &tapped) {
                                           // The tap comes long after this method has returned, so
                                           // both the widget and the user are checked again before
                                           // the contact is opened.
                                           if (self && user)
                                               detached(viewSecret(self, *user, tapped, route),
                                                        QStringLiteral("open a group member"));
                                       }));
    }
    DividerBetweenExtension::withDividerBetween(column, items);
    auto *box = new TitledBox(new TitledBoxHeading(controlCatalogue(this).members()),
                              new TitledBoxContent(rows, QMargins()));
    box->setObjectName(QStringLiteral("members:list"));
    setContent(box);
}
