#pragma once

#include "ffi/api/types/QueryFilter.h"

#include <QWidget>

#include <functional>
#include <vector>

class SearchFiltersFolder;
class SearchFiltersType;
class TagFilterView;
class User;

// The three sections of the search filter sheet, each a label above its
// chips: the account's tags (only when it has any), the nine secret types
// of the shortcut menu (always), and the folders (only when the account
// has more than one folder of its own: those folders in the account's
// order, then the archive). Each group starts from the filter, keeps its
// own selection and reports the whole of it after every tap.
class SearchFiltersView : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(std::vector<QString>)> onTagsChanged;
        std::function<void(std::vector<SecretType>)> onTypesChanged;
        std::function<void(std::vector<QUuid>)> onFoldersChanged;
    };

    SearchFiltersView(const User &user, const QueryFilter &filter, Callbacks callbacks,
                      QWidget *parent = nullptr);

    // Null where the section is left out.
    TagFilterView *tags() const { return _tags; }
    SearchFiltersType *types() const { return _types; }
    SearchFiltersFolder *folders() const { return _folders; }

private:
    void addSection(const QString &label, QWidget *chips);

    TagFilterView *_tags = nullptr;
    SearchFiltersType *_types = nullptr;
    SearchFiltersFolder *_folders = nullptr;
};
