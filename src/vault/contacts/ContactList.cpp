/*
 * Builds a folder's contact page: the empty state when there are no groups, otherwise a bar with
 * import and export above the grouped rows. The delegate paints rows with photos from a shared
 * avatar store, whose arrivals repaint the view. Activating a row opens the contact, and a menu
 * request builds a menu for it. The user is held weakly, so each handler checks that it still
 * exists before acting.
 */
#include "vault/contacts/ContactList.h"

#include "helpers/AccountContext.h"
#include "icons/ContextMenuController.h"
#include "icons/ContextMenuRegion.h"
#include "l10n/AppLocalizations.h"
#include "model/ContactsTransfer.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/FolderRoute.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/DocumentContextMenu.h"
#include "secret_actions/SecretGate.h"
#include "vault/contacts/ContactAvatarStore.h"
#include "vault/contacts/ContactListDelegate.h"
#include "vault/contacts/ContactListView.h"
#include "vault/empty/EmptyLayout.h"
#include "vault/empty/EmptyStates.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Searches the account's folders and returns a copy, so the result does not depend on the list
// staying as it is. No user or an unknown id gives none.
std::optional<Summary> folderOf(const User *user, const QUuid &id) {
    if (!user)
        return std::nullopt;
    for (const Summary &folder : user->folders().list()) {
        if (folder.id == id)
            return folder;
    }
    return std::nullopt;
}
} // namespace

ContactList::ContactList(User &user, Summary folder, QList<DocumentGroup> groups, QWidget *parent)
    : QWidget(parent), _user(&user), _folder(std::move(folder)) {
    setObjectName(QStringLiteral("contacts:list"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Checked before the groups are moved into the model below. An empty page gets no view, bar or
    // avatar store.
    if (groups.isEmpty()) {
        layout->addWidget(EmptyStates::emptyFolder(_folder, this));
        return;
    }
    _avatars = new ContactAvatarStore(&user, this);
    auto *model = new ContactListModel(std::move(groups));
    _view = new ContactListView(model, buildBar(), this);
    _view->setObjectName(QStringLiteral("contacts:view"));
    // The delegate's lookup holds the user weakly: once the user is gone it finds no folder
    // instead of reading a dead object.
    QPointer<User> owner(&user);
    auto *delegate = new ContactListDelegate(
        _avatars, [owner](const QUuid &id) { return folderOf(owner, id); }, _view);
    _view->setItemDelegate(delegate);
    // The overload without arguments drops the signal's id, so an arriving photo repaints the
    // whole visible area, not just its row.
    connect(_avatars, &ContactAvatarStore::photoLoaded, _view->viewport(),
            qOverload<>(&QWidget::update));
    connect(_view, &ContactListView::contactActivated, this, [this](int, const Document &document) {
        if (!_user)
            return;
        // Closes a menu still open for this view before the contact opens.
        ContextMenuController::instance().hideFor(_view);
        // The route is that of the folder this list shows, whereas the menu below works with the
        // document's own folder.
        detached(viewSecret(this, *_user, document, std::make_shared<FolderRoute>(_folder.id)),
                 QStringLiteral("open a contact"));
    });
    connect(_view, &ContactListView::contactMenuRequested, this,
            [this](int, const Document &document, const QPoint &globalPos) {
                if (!_user)
                    return;
                // A contact whose folder the account lacks has no menu.
                const std::optional<Summary> folder = folderOf(_user, document.folderId);
                if (!folder)
                    return;
                const ContextMenuRegion::MenuBuilder builder = contextMenuBuilderForDocument(
                    _view, *_user, AppContext::location(), *folder, document);
                // There may be no builder for this document, or the builder may return no menu; in
                // both cases nothing is shown.
                if (QMenu *menu = builder ? builder(_view, globalPos) : nullptr)
                    ContextMenuController::instance().show(menu, globalPos, _view);
            });
    layout->addWidget(_view, 1);
}

// Gives the caller the rows' scroll area, since the bar and rows live inside this one view.
QAbstractScrollArea *ContactList::scrollArea() const {
    return _view;
}

QWidget *ContactList::buildBar() {
    const AppLocalizations &texts = AppContext::intlOf(this);
    // Made in the list before the view that holds it, its buttons come
    // before the rows in Tab order, as they stand above them.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("contacts:bar"));
    bar->setBackgroundRole(QPalette::Window);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    // The stretch takes the spare width and pushes the buttons to the trailing end.
    row->addStretch(1);
    // Captures by reference, which holds because it is called only while buildBar runs; the click
    // handlers below capture just the list.
    const auto button = [&](const QString &key, const QString &text, const QString &tip) {
        auto *push = new QPushButton(text, bar);
        push->setObjectName(key);
        push->setProperty("variant", QStringLiteral("text"));
        push->setToolTip(tip);
        row->addWidget(push);
        return push;
    };
    QPushButton *import =
        button(QStringLiteral("contacts:import"), texts.import_(), texts.importVcard());
    QPushButton *exportAll =
        button(QStringLiteral("contacts:export"), texts.export_(), texts.exportVcard());
    // Import goes into this list's folder, while the export below is given the account alone. The
    // account context is made anew at each click.
    connect(import, &QPushButton::clicked, this, [this] {
        if (_user)
            detached(importVcard(secret_actions::accountContext(*_user, this), _folder),
                     QStringLiteral("import vcard"));
    });
    connect(exportAll, &QPushButton::clicked, this, [this] {
        if (_user)
            detached(exportAllVcards(secret_actions::accountContext(*_user, this)),
                     QStringLiteral("export vcards"));
    });
    return bar;
}
