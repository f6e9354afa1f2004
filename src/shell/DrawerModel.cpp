#include "shell/DrawerModel.h"

#include "ffi/api/types/FolderFlags.h"
#include "icons/FolderIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/StringExtension.h"
#include "model/preferences/AuthenticatorPreference.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/ShortcutPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/MessageManager.h"
#include "model/user/ProgressMessagesNotifier.h"
#include "model/user/User.h"
#include "navigation/FilterRoute.h"
#include "navigation/FixedRoutes.h"
#include "navigation/FolderRoute.h"
#include "navigation/TagRoute.h"
#include "shell/CountIcon.h"

#include <QHash>
#include <QSet>

namespace {

constexpr char32_t searchGlyph = 0xE8B6;
constexpr char32_t allSecretsGlyph = 0xE897;
constexpr char32_t favoriteGlyph = 0xE838;
constexpr char32_t settingsGlyph = 0xE8B8;
constexpr char32_t signOutGlyph = 0xE9BA;
constexpr char32_t tagGlyph = 0xE892;

DrawerRow tile(QString title, QString key, char32_t glyph, quint64 count, AppRoutePtr route) {
    DrawerRow row;
    row.title = std::move(title);
    row.key = std::move(key);
    row.leading = DrawerRow::Leading::glyph;
    row.glyph = glyph;
    row.count = count;
    row.route = std::move(route);
    row.menu = DrawerRow::Menu::standard;
    return row;
}

DrawerRow divider() {
    DrawerRow row;
    row.kind = DrawerRow::Kind::divider;
    return row;
}

} // namespace

DrawerModel::DrawerModel(User &user, const AppLocalizations &messages, QObject *parent)
    : QAbstractListModel(parent), _user(&user), _messages(messages), _count(user.documentCount()) {
    connect(&user, &User::documentCountChanged, this, &DrawerModel::setCount);
    connect(&user.folders(), &Notifier::changed, this, &DrawerModel::rebuild);
    connect(&user.userName(), &Notifier::changed, this, &DrawerModel::rebuild);
    connect(&user.preferences().shortcuts(), &Notifier::changed, this, &DrawerModel::rebuild);
    connect(&user.preferences().security().authenticator(), &Notifier::changed, this,
            &DrawerModel::rebuild);
    connect(&user.messages().progress(), &Notifier::changed, this, &DrawerModel::rebuild);
    rebuild();
}

int DrawerModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant DrawerModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const DrawerRow &r = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return r.title;
    case KeyRole:
        return r.key;
    case KindRole:
        return int(r.kind);
    case CountRole:
        return QVariant::fromValue<quint64>(r.count);
    case CountTextRole:
        return CountIcon::text(r.count);
    case SelectedRole:
        return isSelected(r);
    case LeadingRole:
        return int(r.leading);
    case OpenRole:
        return r.open;
    case LocationRole:
        return r.route ? r.route->uri().toString() : QString();
    default:
        return {};
    }
}

Qt::ItemFlags DrawerModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const DrawerRow &r = _rows.at(index.row());
    if (r.kind == DrawerRow::Kind::divider || r.kind == DrawerRow::Kind::footer ||
        r.kind == DrawerRow::Kind::accountName)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int DrawerModel::indexOfKey(const QString &key) const {
    for (qsizetype i = 0; i < _rows.size(); ++i)
        if (_rows.at(i).key == key)
            return int(i);
    return -1;
}

void DrawerModel::setCount(const DocumentCount &count) {
    _count = count;
    rebuild();
}

void DrawerModel::toggleSection(DrawerRow::Section section) {
    if (section == DrawerRow::Section::types)
        _typesOpen = !_typesOpen;
    else if (section == DrawerRow::Section::tags)
        _tagsOpen = !_tagsOpen;
    else
        return;
    rebuild();
}

void DrawerModel::setLocation(const QString &location) {
    if (location == _location)
        return;
    _location = location;
    if (!_rows.isEmpty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1), {SelectedRole});
}

bool DrawerModel::isSelected(const DrawerRow &row) const {
    return row.kind == DrawerRow::Kind::tile && !row.signOut && row.route && !_location.isEmpty() &&
           row.route->isSelected(_location);
}

void DrawerModel::rebuild() {
    QList<DrawerRow> rows;
    if (_user) {
        DrawerRow name;
        name.kind = DrawerRow::Kind::accountName;
        name.title = _user->userName().account().name;
        rows.append(name);
        appendCounted(rows);

        rows.append(tile(_messages.settings(), QStringLiteral("drawer:settings"), settingsGlyph, 0,
                         std::make_shared<SettingsRoute>()));
        DrawerRow signOut;
        signOut.title = _messages.signOut();
        signOut.key = QStringLiteral("drawer:signout");
        signOut.leading = DrawerRow::Leading::glyph;
        signOut.glyph = signOutGlyph;
        signOut.signOut = true;
        rows.append(signOut);

        DrawerRow footer;
        footer.kind = DrawerRow::Kind::footer;
        footer.title = QStringLiteral("Tolven Marrisca");
        rows.append(footer);
    }
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

void DrawerModel::appendCounted(QList<DrawerRow> &rows) const {
    const UserFolders &folders = _user->folders();
    const std::optional<Summary> archive = folders.archive();
    const std::optional<Summary> contacts = folders.contact();

    quint64 all = 0;
    quint64 everyFolder = 0;
    for (const VaultCount &vault : _count.vaults) {
        everyFolder += vault.count;
        for (const Summary &folder : folders.list()) {
            if (folder.id != vault.folderId)
                continue;
            if (!(folder.flags & (FolderFlags::Archive | FolderFlags::Contacts)))
                all += vault.count;
            break;
        }
    }

    rows.append(tile(_messages.search(), QStringLiteral("drawer:search"), searchGlyph, everyFolder,
                     std::make_shared<SearchRoute>()));
    rows.append(tile(_messages.all(), QStringLiteral("drawer:all-secrets"), allSecretsGlyph, all,
                     std::make_shared<AllSecretsRoute>()));
    for (const Summary &folder : folders.userManaged())
        rows.append(folderRow(folder));
    if (contacts)
        rows.append(specialFolder(*contacts, _messages.contactsFolderName(),
                                  QStringLiteral("drawer:contacts")));
    const std::optional<Summary> authenticator = folders.authenticator();
    if (authenticator && _user->preferences().security().authenticator().enabled())
        rows.append(specialFolder(*authenticator, _messages.authenticator(),
                                  QStringLiteral("drawer:authenticator")));
    rows.append(tile(_messages.favorites(), QStringLiteral("drawer:favorites"), favoriteGlyph,
                     _count.favorites, std::make_shared<FavoritesRoute>()));

    const qsizetype transfers = _user->messages().progress().transfers().size();
    if (transfers >= 1) {
        DrawerRow row;
        row.title = _messages.transfers();
        row.key = QStringLiteral("drawer:transfers");
        row.leading = DrawerRow::Leading::sync;
        row.count = quint64(transfers);
        row.route = std::make_shared<TransfersRoute>();
        rows.append(row);
    }
    rows.append(divider());
    appendTypes(rows);
    if (!_user->tagNames().isEmpty()) {
        appendTags(rows);
        rows.append(divider());
    }
    if (archive) {
        DrawerRow row = specialFolder(*archive, _messages.archiveFolderName(),
                                      QStringLiteral("drawer:archive"));
        row.menu = DrawerRow::Menu::standard;
        rows.append(row);
    }
}

void DrawerModel::appendTypes(QList<DrawerRow> &rows) const {
    const QList<SecretType> kinds = _user->preferences().shortcuts().getActiveKinds();
    if (kinds.isEmpty())
        return;
    QList<DrawerRow> entries;
    quint64 total = 0;
    for (SecretType type : kinds) {
        const int id = SecretTypeConvert::toSecretTypeId(type);
        quint64 count = 0;
        for (const KindCount &kind : _count.kinds)
            if (kind.kind == id)
                count = kind.count;
        total += count;
        DrawerRow row;
        row.title = SecretTypeAction{type}.groupTitle(_messages);
        row.leading = DrawerRow::Leading::secret;
        row.secretTypeId = id;
        row.count = count;
        row.route = std::make_shared<FilterRoute>(SecretTypeConvert::toSecretTypeName(type));
        row.menu = DrawerRow::Menu::standard;
        entries.append(row);
    }
    DrawerRow header;
    header.kind = DrawerRow::Kind::header;
    header.title = _messages.searchFilterTypes().toUpper();
    header.count = total;
    header.section = DrawerRow::Section::types;
    header.open = _typesOpen;
    rows.append(header);
    if (_typesOpen)
        rows.append(entries);
    rows.append(divider());
}

void DrawerModel::appendTags(QList<DrawerRow> &rows) const {
    // The tags themselves, shown or not: a secret with two tags is one
    // secret, and the sum of uses is the number of neither.
    QSet<QString> names;
    for (const TagCount &tag : _count.tags)
        if (tag.count > 0)
            names.insert(tag.name);
    DrawerRow header;
    header.kind = DrawerRow::Kind::header;
    header.title = _messages.tagsInput().toUpper();
    header.count = quint64(names.size());
    header.section = DrawerRow::Section::tags;
    header.open = _tagsOpen;
    rows.append(header);
    if (!_tagsOpen)
        return;
    QHash<QString, quint64> counts;
    counts.reserve(qsizetype(_count.tags.size()));
    for (const TagCount &entry : _count.tags)
        if (!counts.contains(entry.name))
            counts.insert(entry.name, entry.count);
    QHash<QString, AppRoutePtr> routes;
    for (const QString &tag : _user->tagNames()) {
        const quint64 count = counts.value(tag);
        DrawerRow row;
        row.title = StringExtension::upperCaseFirst(tag);
        row.leading = DrawerRow::Leading::glyph;
        row.glyph = tagGlyph;
        row.count = count;
        // Tag routes hash their name; made once per tag, not on every count.
        AppRoutePtr route = _tagRoutes.value(tag);
        if (!route)
            route = std::make_shared<TagRoute>(tag);
        routes.insert(tag, route);
        row.route = route;
        row.menu = DrawerRow::Menu::standard;
        rows.append(row);
    }
    _tagRoutes = std::move(routes);
}

quint64 DrawerModel::folderCount(const Summary &folder) const {
    for (const VaultCount &vault : _count.vaults)
        if (vault.folderId == folder.id)
            return vault.count;
    return 0;
}

DrawerRow DrawerModel::folderRow(const Summary &folder) const {
    DrawerRow row;
    row.title = folder.name;
    row.leading = DrawerRow::Leading::folder;
    row.folderFlags = folder.flags;
    row.count = folderCount(folder);
    row.route = std::make_shared<FolderRoute>(folder.id);
    row.menu = DrawerRow::Menu::folder;
    row.folder = folder;
    return row;
}

DrawerRow DrawerModel::specialFolder(const Summary &folder, const QString &title,
                                     const QString &key) const {
    DrawerRow row = folderRow(folder);
    row.title = title;
    row.key = key;
    return row;
}
