/*
 * Takes the person from choosing an archive file to ticking what to restore from it.
 * SelectArchiveFile calls read(), which loads the archive, stores it with all folders chosen and
 * has showInventory() put the checklist in the picker's place. From then on each choice updates
 * _options and is reported to the owner. _shown is whichever of the two widgets is on view.
 */
#include "onboarding/RestoreAccount.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "onboarding/ArchiveInventory.h"
#include "onboarding/ArchiveOperations.h"
#include "onboarding/SelectArchiveFile.h"

#include <QVBoxLayout>

RestoreAccount::RestoreAccount(OnSelected onSelected, OnOptionsChanged onOptionsChanged,
                               FileDialogs *fileDialogs, QWidget *parent)
    : QWidget(parent), _onSelected(std::move(onSelected)),
      _onOptionsChanged(std::move(onOptionsChanged)), _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("restore-account"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(16);
    auto *notice = new Alert(controlCatalogue(parent).restoreArchiveInfoNotice(), AlertKind::warn);
    notice->setObjectName(QStringLiteral("restore-archive:info"));
    QPointer<RestoreAccount> self(this);
    _shown = new SelectArchiveFile([self](QString path) { return read(self, std::move(path)); },
                                   false, {notice}, fileDialogs, this);
    _column->addWidget(_shown);
}

// Takes the widget as a QPointer and not as this, since it may be destroyed while the archive is
// being read.
QCoro::Task<bool> RestoreAccount::read(QPointer<RestoreAccount> self, QString path) {
    QCoro::Task<std::optional<RestoreArchiveState>> reading =
        readArchive(std::move(path), QPointer<QWidget>(self.data()));
    std::optional<RestoreArchiveState> archive = co_await std::move(reading);
    // Returns false when there is no archive or the widget has gone; nothing has been changed by
    // then.
    if (!archive || !self)
        co_return false;
    // The options are derived first, as the next line moves the archive away. Both must be set
    // before showInventory(), which reads them.
    self->_options = allFolders(archive->inventory);
    self->_archive = std::move(archive);
    // The dialog may refuse the archive (another account) and show its own
    // body instead; the checklist is ready either way.
    self->showInventory();
    if (self->_onSelected)
        self->_onSelected(*self->_archive, self->_options);
    co_return true;
}

void RestoreAccount::showInventory() {
    if (_shown) {
        _shown->hide();
        // On the first call the old widget is the picker whose callback is still running this
        // read, so it must not be deleted on the spot.
        _shown->deleteLater();
    }
    ArchiveInventory::Options o;
    // A copy: _archive is still needed for onSelected afterwards.
    o.state = *_archive;
    o.options = _options;
    o.signedIn = true;
    o.showCopy = true;
    o.showActions = false;
    QPointer<RestoreAccount> self(this);
    o.onSelected = [self](const SelectedState &choice) {
        if (!self)
            return;
        // The new options are worked out from the old ones and the choice, then handed back to the
        // checklist before the owner hears of them, so both hold the same state.
        self->_options = chooseFolder(self->_options, choice);
        self->_inventory->setOptions(self->_options);
        if (self->_onOptionsChanged)
            self->_onOptionsChanged(self->_options);
    };
    _inventory = new ArchiveInventory(std::move(o), this);
    _shown = _inventory;
    _column->addWidget(_shown);
}
