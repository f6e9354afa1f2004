#pragma once

#include "ffi/api/types/Summary.h"
#include "model/Result.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class BannerPresenter;
class DropDown;
class FormKey;
class HiddenField;
class ToastPresenter;
class User;

// The folder of a secret: the user's own folders and a last entry that
// creates a new folder. A secret of the authenticator or contacts folder
// stays there (that folder alone, disabled). The form holds the chosen
// Summary under the given name.
class FolderDropDown : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t createFolderGlyph = 0xE2CC;
    static constexpr QRgb createFolderColor = 0xFF1056CF;

    using NewFolderOpener =
        std::function<QCoro::Task<std::optional<Result<Summary>>>(QWidget *parent)>;

    struct Services {
        // The signed-in user; the scope's when absent.
        User *user = nullptr;
        // The new-folder dialog; openNewFolderDialog when absent.
        NewFolderOpener openNewFolder;
        BannerPresenter *banner = nullptr;
        ToastPresenter *toast = nullptr;
        // Goes to a folder's list (the toast's open action).
        std::function<void(const Summary &)> goToFolder;
    };

    FolderDropDown(const QString &name, const Summary &folder, FormKey *formKey, Services services,
                   QWidget *parent = nullptr);

    const Summary &selected() const { return _selected; }
    void setSelected(const Summary &folder);
    DropDown *dropDown() const { return _dropDown; }
    QList<Summary> offered() const { return _offered; }

    // Runs the new-folder dialog and chooses what it created.
    QCoro::Task<void> createNewFolder();

private:
    void rebuild();
    User *user() const;

    QString _name;
    FormKey *_formKey;
    Services _services;
    Summary _start;
    Summary _selected;
    QList<Summary> _offered;
    HiddenField *_hidden;
    DropDown *_dropDown = nullptr;
};
