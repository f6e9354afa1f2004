/*
 * Looks up one contact by its member reference and shows the outcome in place of a spinner. The
 * constructor puts up the spinner and starts load(), a coroutine that hands its result to
 * setContent, directly or through showFailure, unless the widget or the user has gone while it
 * waited. registerMemberView passes on factories through which other views create contact rows,
 * avatars and these loaders.
 */
#include "vault/contacts/ContactLoader.h"

#include "controls/Alert.h"
#include "controls/AppCircularProgress.h"
#include "controls/AsyncSnapshotError.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/ContactFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/MemberUrn.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "model/TextHelpers.h"
#include "navigation/AppContext.h"
#include "secret_forms/contact/ContactViews.h"
#include "vault/contacts/ContactAvatar.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QVBoxLayout>

ContactLoader::ContactLoader(User &user, QString memberUrn, ContactListItem::TapAction onTap,
                             QWidget *parent)
    : QWidget(parent), _user(&user), _memberUrn(std::move(memberUrn)), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("contact-loader"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *progress = new AppCircularProgress(this);
    progress->setObjectName(QStringLiteral("contact-loader:progress"));
    setContent(progress);
    // load() runs at once up to its first suspension and may already replace the content, so the
    // layout and the spinner have to be in place before it.
    detached(load(), QStringLiteral("load a group member"));
}

void ContactLoader::registerMemberView() {
    ContactViews::install(
        [](User &user, const Summary &folder, const Document &document,
           ContactViews::TapAction onTap) -> QWidget * {
            return new ContactListItem(&user, folder, document, std::move(onTap));
        },
        [](QPainter *painter, const QRect &box, bool selected, const QString &name,
           const QPalette &palette) {
            ContactAvatar::paint(painter, box, nullptr, selected, toInitialString(name), palette);
        });
    ContactFormCell::setMemberViewFactory(
        [](QWidget *context, const QString &memberUrn, std::function<void()> onTap) -> QWidget * {
            // The user of the context's own scope comes first; the application's is the fallback.
            User *user = context ? UserScope::of(context) : nullptr;
            if (!user)
                user = AppContext::user();
            if (!user) {
                // Signed out there is nothing to look the contact up in.
                auto *label = new QLabel(memberUrn);
                label->setObjectName(QStringLiteral("member-reference"));
                label->setTextFormat(Qt::PlainText);
                return label;
            }
            // Without onTap the action must stay empty: a lambda around an empty function would
            // itself count as an action and make the row tappable.
            ContactListItem::TapAction tap;
            if (onTap)
                tap = [onTap](const Document &) { onTap(); };
            return new ContactLoader(*user, memberUrn, std::move(tap));
        });
}

void ContactLoader::setContent(QWidget *content) {
    // Hidden at once, because deleteLater leaves the old content alive until the event loop runs
    // and it would show beside the new one.
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    layout()->addWidget(content);
    content->show();
}

void ContactLoader::showFailure(std::exception_ptr error) {
    auto *view =
        new AsyncSnapshotError(error, AppContext::intlOf(this).contactListLoadError(), this);
    view->setObjectName(QStringLiteral("contact-loader:error"));
    setContent(view);
}

QCoro::Task<void> ContactLoader::load() {
    // Taken before anything is awaited: the widget may be destroyed during the wait, and self then
    // turns null.
    QPointer<ContactLoader> self(this);
    const std::optional<Summary> contacts = _user ? _user->folders().contact() : std::nullopt;
    // Without a contacts folder no member can be found: the error view.
    if (!contacts) {
        showFailure({});
        co_return;
    }
    const std::optional<QUuid> secretId = fromMemberUrn(_memberUrn);
    std::vector<Document> found;
    // A reference that yields no id skips the request; found stays empty and the missing warning
    // follows.
    if (secretId) {
        std::exception_ptr failure;
        try {
            QFuture<std::vector<Document>> future = _user->account().loadDocuments(
                {DocumentView(DocumentView_Documents{contacts->id, {*secretId}})}, std::nullopt);
            found = co_await future;
        } catch (...) {
            // Kept rather than shown here, because the check on self has to come before any member
            // is used.
            failure = std::current_exception();
        }
        // The coroutine resumes even if the widget is gone, so nothing of this may be touched
        // before the check. The user is checked again too, as the row below is built with it.
        if (!self || !_user)
            co_return;
        if (failure) {
            showFailure(failure);
            co_return;
        }
    }
    if (found.empty()) {
        auto *missing =
            new Alert(AppContext::intlOf(this).contactMissing(_memberUrn), AlertKind::warn, this);
        missing->setObjectName(QStringLiteral("contact-loader:missing"));
        setContent(missing);
        co_return;
    }
    // Set on this path alone, so item() stays null after a failure or a missing contact. The empty
    // margins drop the row's default padding.
    _item =
        new ContactListItem(_user, *contacts, found.front(), _onTap, false, true, QMargins(), this);
    setContent(_item);
}
