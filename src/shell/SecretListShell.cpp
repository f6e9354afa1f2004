#include "shell/SecretListShell.h"

#include "ffi/api/types/Summary.h"
#include "icons/FolderIconWithTitle.h"
#include "icons/GlyphIcon.h"
#include "icons/IconWithTitle.h"
#include "icons/SecretIconWithTitle.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/FilterRoute.h"
#include "navigation/KeyedSlot.h"
#include "navigation/Router.h"
#include "navigation/ScreenFactories.h"
#include "navigation/SecretRoute.h"
#include "shell/DashboardLayoutWithAddSecret.h"
#include "shell/ErrorPage.h"
#include "shell/FocusReturn.h"
#include "shell/SplitListShellView.h"
#include "shell/ViewSecretTitle.h"

#include <QApplication>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr char32_t allSecretsIcon = 0xE9B2;
constexpr char32_t favoritesIcon = 0xF09A;
constexpr char32_t tagIcon = 0xE893;

std::optional<Summary> folderOf(const User *user, const QString &id) {
    if (!user || id.isEmpty())
        return std::nullopt;
    const QUuid wanted(id.toLower());
    if (wanted.isNull())
        return std::nullopt;
    for (const Summary &folder : user->folders().list()) {
        if (folder.id == wanted)
            return folder;
    }
    return std::nullopt;
}

QWidget *iconTitle(char32_t icon, const QString &text, QWidget *parent) {
    return new IconWithTitle(new GlyphIcon(icon), text, std::nullopt, parent);
}

// The branch's name from its inner shell's ("folders-list" → "folders").
QString branchOf(const RouteNode &node) {
    QString name = node.name;
    name.chop(int(qstrlen("-list")));
    return name;
}

} // namespace

SecretListShell::SecretListShell(const ScreenFactories &factories, QWidget *parent)
    : ShellView(parent), _factories(factories) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _page = new KeyedSlot(this);
    layout->addWidget(_page, 1);
    _split = new SplitListShellView(this);
    _split->setObjectName(QStringLiteral("list:content"));
    _split->hide();
    _list = new KeyedSlot;
    _split->setContent(_list, branchArea());
    _error = new KeyedSlot(this);
    _error->hide();
    layout->addWidget(_error, 1);
}

void SecretListShell::back() {
    // Nothing of the page is reset before the person agreed to leave it: a
    // kept edit stays an edit.
    AppContext::router().whenLeaving([] {
        if (User *user = AppContext::user()) {
            user->documents().clearSelection();
            user->editor().setMode(std::nullopt);
        }
        AppContext::model().history().clear();
        AppContext::router().pop();
    });
}

void SecretListShell::showNotFound(const QString &title, const QString &detail) {
    _page->hide();
    _error->show();
    _error->setChild(QStringLiteral("not-found:") + title + u'\n' + detail,
                     [&](QWidget *parent) { return errorPage(title, detail, parent); });
}

void SecretListShell::update(const ScreenContext &shell, const ScreenContext &branch) {
    // Taken before the page around the list is built anew, which moves it.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    ShellView::update(shell, branch);
    const RouterState &state = shell.state;
    const AppLocalizations &texts = AppContext::intlOf(this);
    User *user = AppContext::user();
    const QString name = branchOf(shell.node());
    const QString location = state.location();
    const bool viewing = SecretRoute::viewsSecret(location);
    const bool creating = SecretRoute::createsSecret(location);
    _detail = viewing || creating;
    const std::optional<QString> contactType = state.uri.queryValue(QStringLiteral("contactType"));

    // What the list is of, and whether the account has it.
    QString listKey = name;
    std::function<QWidget *(QWidget *)> title;
    const QString vaultId = shell.parameter(QStringLiteral("vaultId")).toLower();
    std::optional<Summary> folder;
    if (name == QStringLiteral("folders")) {
        folder = folderOf(user, vaultId);
        if (!folder)
            return showNotFound(texts.folderNotFoundTitle(), texts.folderNotFoundDetail(vaultId));
        listKey += u':' + folder->id.toString(QUuid::WithoutBraces);
        title = [f = *folder](QWidget *parent) {
            return new FolderIconWithTitle(f.flags, f.name, parent);
        };
    } else if (name == QStringLiteral("filter")) {
        const QString typeName = shell.parameter(QStringLiteral("typeName"));
        const std::optional<int> typeId = FilterRoute::listTypeId(typeName);
        if (!typeId)
            return showNotFound(texts.typeNotFoundTitle(), texts.typeNotFoundDetail(typeName));
        listKey += u':' + QString::number(*typeId);
        const QString group = SecretTypeAction{fromSecretTypeId(*typeId), false}.groupTitle(texts);
        title = [id = *typeId, group](QWidget *parent) {
            return new SecretIconWithTitle(id, group, std::nullopt, std::nullopt, parent);
        };
    } else if (name == QStringLiteral("tag")) {
        const QString tagName = shell.parameter(QStringLiteral("tagName"));
        if (!user || !user->tagNames().contains(tagName))
            return showNotFound(texts.tagNotFoundTitle(), texts.tagNotFoundDetail(tagName));
        listKey += u':' + tagName;
        title = [tagName](QWidget *parent) { return iconTitle(tagIcon, tagName, parent); };
    } else if (name == QStringLiteral("all-secrets")) {
        title = [all = texts.all()](QWidget *parent) {
            return iconTitle(allSecretsIcon, all, parent);
        };
    } else if (name == QStringLiteral("favorites")) {
        title = [favorites = texts.favorites()](QWidget *parent) {
            return iconTitle(favoritesIcon, favorites, parent);
        };
    }

    // A viewed secret must be in one of the account's folders and a new
    // one of a known type; other locations come only from outside.
    if (viewing) {
        const QString viewFolder = name == QStringLiteral("folders")
                                       ? vaultId
                                       : branch.parameter(QStringLiteral("vaultId")).toLower();
        if (!folderOf(user, viewFolder))
            return showNotFound(texts.folderNotFoundTitle(),
                                texts.folderNotFoundDetail(viewFolder));
    }
    if (creating) {
        const QString typeName = state.pathParameters.value(QStringLiteral("typeName"));
        if (!maybeFromSecretTypeName(typeName) ||
            (contactType && !newSecretContactKind(*contactType)))
            return showNotFound(texts.typeNotFoundTitle(), texts.typeNotFoundDetail(typeName));
    }

    _error->clear();
    _error->hide();
    _page->show();

    // The app bar: the secret's title while one is open, else the list's.
    const bool search = name == QStringLiteral("search");
    QString barKey = QStringLiteral("list:") + listKey;
    // A folder renamed since the bar was made gets a bar with its new name.
    if (folder)
        barKey += u'|' + folder->name;
    std::function<QWidget *(QWidget *)> barTitle = title;
    if (viewing) {
        const QUuid folderId(state.pathParameters.value(QStringLiteral("vaultId")).toLower());
        const QUuid secretId(state.pathParameters.value(QStringLiteral("secretId")).toLower());
        barKey = QStringLiteral("view:") + folderId.toString() + secretId.toString() +
                 contactType.value_or(QString());
        barTitle = [user, folderId, secretId, contactType](QWidget *parent) {
            return new ViewSecretTitle(user, folderId, secretId, contactType, parent);
        };
    } else if (creating) {
        const QString typeName = state.pathParameters.value(QStringLiteral("typeName"));
        barKey = QStringLiteral("new:") + typeName + u':' + contactType.value_or(QString());
        barTitle = [typeName, contactType](QWidget *parent) {
            return buildNewSecretTitle(typeName, contactType, parent);
        };
    }
    std::optional<int> typeId;
    if (name == QStringLiteral("filter"))
        typeId = FilterRoute::listTypeId(shell.parameter(QStringLiteral("typeName")));
    auto *page = static_cast<DashboardLayoutWithAddSecret *>(
        _page->setChild(barKey, [&](QWidget *parent) -> QWidget * {
            QWidget *titleWidget = barTitle ? barTitle(nullptr) : nullptr;
            if (titleWidget && titleWidget->objectName().isEmpty())
                titleWidget->setObjectName(QStringLiteral("list:title"));
            // The search list's bar is the page's app bar until a secret opens
            // or a new one is written.
            QWidget *appBar =
                search && !_detail
                    ? _factories.buildContent(QStringLiteral("SearchAppBar"), shell, nullptr)
                    : nullptr;
            auto *dashboard = new DashboardLayoutWithAddSecret(_split,
                                                               {.title = titleWidget,
                                                                .appBar = appBar,
                                                                .summary = folder,
                                                                .typeId = typeId,
                                                                .showBack = _detail,
                                                                .onBack = &SecretListShell::back},
                                                               parent);
            dashboard->setObjectName(QStringLiteral("list:page"));
            _split->show();
            return dashboard;
        }));
    page->setLocation(location);

    // The list; the search list carries its search bar while a secret is
    // open or being written beside it.
    const QString listScreenKey =
        listKey + (search && _detail ? QStringLiteral("|bar") : QString());
    _list->setChild(listScreenKey, [&](QWidget *parent) -> QWidget * {
        QWidget *list = _factories.buildScreen(shell, nullptr);
        if (!(search && _detail)) {
            list->setParent(parent);
            return list;
        }
        auto *column = new QWidget(parent);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(_factories.buildContent(QStringLiteral("SearchAppBar"), shell, column));
        layout->addWidget(list, 1);
        return column;
    });
    placeDetail(focus);
}

void SecretListShell::placeDetail(QWidget *focus) {
    QWidget *listArea = _split->listArea();
    const bool wasShown = listArea->isVisibleTo(_split);
    // Below the large width an open secret fills the page alone.
    const bool shown = !_detail || window()->width() >= largeFrom;
    if (wasShown && !shown)
        _listFocus = focus && listArea->isAncestorOf(focus) ? focus : nullptr;
    const bool detailWent = _detailPlaced && !_detail;
    _detailPlaced = _detail;
    _split->setContent(_list, _detail ? branchArea() : nullptr);
    _split->setListShown(shown);
    if (!shown || _detail)
        return;
    // Back from the secret filling the page: the row it was opened from,
    // else the list. Beside the list, a secret closed with the focus in it
    // (its back arrow, a question it asked) leaves the focus nowhere: the
    // list takes it.
    if (!wasShown)
        returnFocusLater(this, std::exchange(_listFocus, nullptr), listArea);
    else if (detailWent)
        returnFocusLater(this, nullptr, listArea);
}

void SecretListShell::resizeEvent(QResizeEvent *event) {
    ShellView::resizeEvent(event);
    placeDetail(QApplication::focusWidget());
}
