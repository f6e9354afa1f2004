/*
 * Stacks the filter sections and passes each group the matching list of the filter and its
 * callback. The view holds no selection itself; taps go from the group straight to the callback.
 */
#include "vault/dialogs/SearchFiltersView.h"

#include "l10n/AppLocalizations.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "vault/dialogs/SearchFiltersFolder.h"
#include "vault/dialogs/SearchFiltersType.h"
#include "vault/dialogs/TagFilterView.h"

#include <QLabel>
#include <QVBoxLayout>

SearchFiltersView::SearchFiltersView(const User &user, const QueryFilter &filter,
                                     Callbacks callbacks, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    // 16 on the trailing side keeps the chips off the scroll bar.
    column->setContentsMargins(0, 0, 16, 0);
    column->setSpacing(16);
    const AppLocalizations &texts = AppContext::intlOf(parent);

    if (!user.tagNames().isEmpty()) {
        _tags = new TagFilterView(user.tagNames(), callbacks.onTagsChanged, filter.tags);
        addSection(texts.tagsInput(), _tags);
    }
    // This group needs a parent while it is built, because it looks up its texts through it;
    // addSection then moves it under this view.
    _types = new SearchFiltersType(filter.types, callbacks.onTypesChanged, parent);
    addSection(texts.searchFilterTypes(), _types);
    QList<Summary> folders = user.folders().userManaged();
    // Counted before the archive joins: one own folder plus an archive gives no section, two plus
    // an archive give three chips.
    if (folders.size() > 1) {
        if (const std::optional<Summary> archive = user.folders().archive())
            folders.append(*archive);
        _folders = new SearchFiltersFolder(folders, filter.folders, callbacks.onFoldersChanged);
        addSection(texts.folders(), _folders);
    }
    // Takes the spare height so the sections stay at the top; it must come after the last
    // addSection.
    column->addStretch(1);
}

void SearchFiltersView::addSection(const QString &label, QWidget *chips) {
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
    // Relies on the constructor having installed its QVBoxLayout first.
    static_cast<QVBoxLayout *>(layout())->addLayout(section);
}
