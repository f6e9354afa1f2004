/*
 * Offers folders in a drop-down and keeps the chosen one in step with a form value. rebuild()
 * makes a new DropDown from the user's folders and _selected; a choice goes through setSelected(),
 * which updates the form and rebuilds. The create entry starts createNewFolder(), which waits for
 * a dialog, selects the new folder and shows a toast with an action to open it. _offered ties the
 * two sides together, since an entry's value is an index into it.
 */
#include "forms/FolderDropDown.h"

#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "controls/DropDown.h"
#include "controls/Toast.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/HiddenField.h"
#include "forms/dialogs/NewFolderDialog.h"
#include "icons/FolderIcon.h"
#include "icons/GlyphIconEngine.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/HandleDialogResult.h"
#include "model/SummaryExt.h"
#include "model/UserScope.h"
#include "model/ports/ToastPresenter.h"
#include "model/user/User.h"
#include "navigation/FolderRoute.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// The value of the create-new entry: an index no folder has.
constexpr int createEntry = -1;
} // namespace

// The folder is kept twice: _start never changes and decides whether the choice is fixed, while
// _selected follows the person's choice.
FolderDropDown::FolderDropDown(const QString &name, const Summary &folder, FormKey *formKey,
                               Services services, QWidget *parent)
    : QWidget(parent), _name(name), _formKey(formKey), _services(std::move(services)),
      _start(folder), _selected(folder),
      _hidden(new HiddenField(name, formKey, QVariant::fromValue(folder), this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

User *FolderDropDown::user() const {
    return _services.user ? _services.user : UserScope::of(this);
}

void FolderDropDown::rebuild() {
    const bool fixed = SummaryExt::isAuthenticator(_start) || SummaryExt::isContact(_start);
    _offered.clear();
    if (fixed) {
        _offered.append(_start);
    } else if (User *u = user()) {
        // Without a user the list stays empty: the create entry is then the sole item and the
        // drop-down gets no value.
        _offered = u->folders().userManaged();
    }
    // A secret in the archive shows the first folder of the person's own; the
    // form keeps the archive until another folder is chosen.
    int shown = 0;
    // Matches by id. With three folders and the third selected, shown becomes 2, and the create
    // entry sits in row 3 with the value -1.
    for (int i = 0; i < _offered.size(); ++i)
        if (_offered[i].id == _selected.id)
            shown = i;

    DropDown::Options o;
    const AppLocalizations &messages = controlCatalogue(this);
    for (int i = 0; i < _offered.size(); ++i)
        o.items.append({_offered[i].name, i, QStringLiteral("folder-%1").arg(i)});
    if (!fixed)
        o.items.append({messages.createNewFolder(), createEntry, QStringLiteral("create-folder")});
    o.value = _offered.isEmpty() ? QVariant() : QVariant(shown);
    o.monospace = true;
    o.isExpanded = true;
    o.enabled = !fixed;
    QPointer<FolderDropDown> self(this);
    // The returned bool tells the drop-down whether to take the new value. The create entry
    // returns false, since nothing is chosen until the dialog has succeeded.
    o.onChanged = [self](const QVariant &value) -> QCoro::Task<std::optional<bool>> {
        if (!self)
            co_return false;
        const int index = value.toInt();
        if (index == createEntry) {
            detached(self->createNewFolder(), QStringLiteral("new folder"));
            // The drop-down shows the previous folder until the new one is chosen.
            co_return false;
        }
        if (index >= 0 && index < self->_offered.size())
            self->setSelected(self->_offered[index]);
        co_return true;
    };
    if (_dropDown) {
        layout()->removeWidget(_dropDown);
        // Deleted later, not at once: a choice reaches this point through setSelected() from the
        // old drop-down's own onChanged, which is still running.
        _dropDown->deleteLater();
    }
    _dropDown = new DropDown(std::move(o));
    _dropDown->setObjectName(QStringLiteral("folder-drop-down"));
    for (int i = 0; i < _offered.size(); ++i)
        _dropDown->setItemIcon(
            i, GlyphIconEngine::icon(FolderIcon::codePointFor(_offered[i].flags, false),
                                     palette().color(QPalette::PlaceholderText)));
    if (!fixed) {
        // The create entry was appended after the folders, so it is the last row.
        const int last = _dropDown->count() - 1;
        _dropDown->setItemIcon(
            last, GlyphIconEngine::icon(createFolderGlyph, QColor::fromRgba(createFolderColor)));
        _dropDown->setItemData(last, QColor::fromRgba(createFolderColor), Qt::ForegroundRole);
    }
    layout()->addWidget(_dropDown);
    // Set on every rebuild, because the previous proxy is about to be deleted.
    setFocusProxy(_dropDown);
}

void FolderDropDown::setSelected(const Summary &folder) {
    _selected = folder;
    FormField *field =
        _formKey && _formKey->currentForm() ? _formKey->currentForm()->field(_name) : nullptr;
    if (field)
        field->didChange(QVariant::fromValue(folder));
    // Reads the user's folders anew, so the list can include one created a moment ago, and finds
    // the row of the new _selected.
    rebuild();
}

QCoro::Task<void> FolderDropDown::createNewFolder() {
    QPointer<FolderDropDown> self(this);
    std::optional<Result<Summary>> result;
    if (_services.openNewFolder) {
        // A local copy keeps the callable alive while its task is suspended, even if this widget
        // and its _services are destroyed meanwhile.
        const NewFolderOpener open = _services.openNewFolder;
        result = co_await open(this);
    } else {
        User *u = user();
        if (!u)
            co_return;
        result = co_await openNewFolderDialog(this, *u);
    }
    // No result means the dialog ended without creating anything; the selection stays as it was.
    if (!self || !result)
        co_return;
    // A failure is shown in a banner and leaves both the selection and the form value untouched.
    if (result->hasError()) {
        // Without a presenter of its own the page's error banner shows it.
        AppBannerPresenter pageBanner;
        BannerPresenter &banner = self->_services.banner ? *self->_services.banner : pageBanner;
        handleDialogResult(result, banner, [](const Summary &) {});
        co_return;
    }
    // Copied out of the result because the toast's action keeps its own folder and can run after
    // this coroutine has ended.
    const Summary created = result->value();
    self->setSelected(created);
    const AppLocalizations &messages = controlCatalogue(self);
    // The action may run after this drop-down is gone.
    const std::function<void(const Summary &)> go = self->_services.goToFolder;
    // Captures just the two copies and nothing of the widget. Without a goToFolder handler it
    // opens the new folder's route by id.
    auto open = [go, created] {
        if (go)
            go(created);
        else
            FolderRoute(created.id).go();
    };
    // Both branches show the same message and action; the difference is whether a supplied
    // presenter or the shared Toast displays them.
    if (self->_services.toast)
        self->_services.toast->showSuccessMessage(messages.folderCreated(),
                                                  messages.open().toUpper(), open, self);
    else
        Toast::showSuccessMessage(messages.folderCreated(), self,
                                  AppSnackBarAction{messages.open().toUpper(), open});
}
