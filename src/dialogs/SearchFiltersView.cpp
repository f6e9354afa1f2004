/*
 * Builds a column of titled chip groups for tags, secret types and folders, and keeps the
 * selection of each group in a vector seeded from the given filter. A chip change runs that
 * group's lambda, which updates the stored vector through toggled() and hands a copy of the whole
 * selection to the matching callback, if one is set. The chips are built once, in the constructor,
 * so the view shows the user's tags and folders as they were then.
 */
#include "dialogs/SearchFiltersView.h"

#include "dialogs/FilterChipGroup.h"
#include "icons/FolderIcon.h"
#include "icons/SecretIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/preferences/ShortcutPreferences.h"
#include "model/user/User.h"
#include "router/AppContext.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Selecting adds the item unless it is there; deselecting removes every
// equal one. Answers the whole new selection.
template <typename T> std::vector<T> toggled(std::vector<T> &selection, const T &item, bool on) {
    if (on) {
        // An item that is already selected is not added twice, so repeated "on" signals leave the
        // list as it was.
        if (std::find(selection.begin(), selection.end(), item) == selection.end())
            selection.push_back(item);
    } else {
        // std::remove only moves the kept items forward; erase then cuts the tail. Removing a from
        // [a, b, a] leaves [b].
        selection.erase(std::remove(selection.begin(), selection.end(), item), selection.end());
    }
    // Returned by value, so the caller can move the result into a callback without emptying the
    // member it came from.
    return selection;
}

template <typename T> bool contains(const std::vector<T> &list, const T &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

SearchFiltersView::SearchFiltersView(const User &user, const QueryFilter &filter,
                                     Callbacks callbacks, QWidget *parent)
    : QWidget(parent), _callbacks(std::move(callbacks)), _selectedTags(filter.tags),
      _selectedTypes(filter.types), _selectedFolders(filter.folders) {
    auto *column = new QVBoxLayout(this);
    // 16 on the trailing side keeps the chips off the scroll bar.
    column->setContentsMargins(0, 0, 16, 0);
    column->setSpacing(16);
    const AppLocalizations &texts = AppContext::intlOf(parent);

    const QStringList tagNames = user.tagNames();
    if (!tagNames.isEmpty()) {
        QList<FilterChipGroup::Chip> chips;
        for (const QString &tag : tagNames)
            chips.append(
                {QStringLiteral("search:filter-tag:") + tag, tag, 0, contains(_selectedTags, tag)});
        // The lambda keeps its own copy of the names the chips were built from, in the same order,
        // so index 2 is the third tag even if the user's tags change later.
        _tags = new FilterChipGroup(chips, [this, tagNames](int index, bool on) {
            std::vector<QString> now = toggled(_selectedTags, tagNames.at(index), on);
            if (_callbacks.onTagsChanged)
                _callbacks.onTagsChanged(std::move(now));
        });
        addSection(texts.tagsInput(), _tags);
    }

    const QList<SecretType> kinds = ShortcutPreferences::getShortcutKinds();
    QList<FilterChipGroup::Chip> typeChips;
    for (SecretType kind : kinds) {
        const int id = SecretTypeConvert::toSecretTypeId(kind);
        typeChips.append(
            {QStringLiteral("search:filter-type:") + SecretTypeConvert::toSecretTypeName(kind),
             SecretTypeAction{kind, true}.title(texts), SecretIcon::codePointFor(id),
             contains(_selectedTypes, kind)});
    }
    // The index is looked up in kinds, so the chips must be appended in the order of that list,
    // without skipping an entry.
    _types = new FilterChipGroup(typeChips, [this, kinds](int index, bool on) {
        std::vector<SecretType> now = toggled(_selectedTypes, kinds.at(index), on);
        if (_callbacks.onTypesChanged)
            _callbacks.onTypesChanged(std::move(now));
    });
    addSection(texts.searchFilterTypes(), _types);

    QList<Summary> folders = user.folders().userManaged();
    // Counted before the archive is added: one folder plus an archive gives no section, two
    // folders plus an archive give three chips.
    if (folders.size() > 1) {
        if (const std::optional<Summary> archive = user.folders().archive())
            folders.append(*archive);
        QList<FilterChipGroup::Chip> chips;
        // Runs parallel to chips. The selection goes by id, not by name, so two folders with equal
        // names stay apart in the filter.
        QList<QUuid> ids;
        for (const Summary &folder : std::as_const(folders)) {
            chips.append({QStringLiteral("search:filter-folder:") + folder.name, folder.name,
                          FolderIcon::codePointFor(folder.flags, false),
                          contains(_selectedFolders, folder.id)});
            ids.append(folder.id);
        }
        _folders = new FilterChipGroup(chips, [this, ids](int index, bool on) {
            std::vector<QUuid> now = toggled(_selectedFolders, ids.at(index), on);
            if (_callbacks.onFoldersChanged)
                _callbacks.onFoldersChanged(std::move(now));
        });
        addSection(texts.folders(), _folders);
    }
    // Takes up the spare height, so the sections stay together at the top.
    column->addStretch(1);
}

// Takes a chip group created without a parent and makes this view its owner. The cast below relies
// on the constructor having installed its QVBoxLayout before the first call.
void SearchFiltersView::addSection(const QString &label, FilterChipGroup *chips) {
    auto *section = new QVBoxLayout;
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    auto *title = new QLabel(label, this);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    section->addWidget(title);
    chips->setParent(this);
    section->addWidget(chips);
    static_cast<QVBoxLayout *>(layout())->addLayout(section);
}
