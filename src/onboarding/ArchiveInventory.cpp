/*
 * Lays out what an archive holds: its address, a warning when the account already exists, the
 * folders and, on request, the submit and cancel buttons. Signed in, each folder is a checkbox
 * kept in _tiles beside its summary; otherwise it is a plain name. Ticks are set from the options
 * by setOptions(), while a click is reported through onSelected and not written to _options here.
 * A later setOptions() therefore replaces the ticks with whatever selection it is given.
 */
#include "onboarding/ArchiveInventory.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/Alert.h"
#include "controls/BorderBox.h"
#include "controls/ControlCatalogue.h"
#include "controls/FixedOutlinedButton.h"
#include "controls/HorizontalRule.h"
#include "forms/FormActions.h"
#include "helpers/AppClipboard.h"
#include "icons/PublicAddress.h"
#include "l10n/AppLocalizations.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The label is made without a parent and gets one when its layout belongs to a widget. A secondary
// line takes the muted colour, any other the title font.
QLabel *inventoryLine(const QString &text, bool secondary) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
        label->setPalette(palette);
    } else {
        label->setFont(TextStyles::titleSmall());
    }
    return label;
}

QFrame *tileDivider() {
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // The line is the 1-pixel background; border: none removes the frame's own drawing.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(ThemeColors::current().borderColor().name(QColor::HexArgb)));
    return line;
}
} // namespace

ArchiveInventory::ArchiveInventory(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("archive-inventory"));
    const AppLocalizations &texts = controlCatalogue(parent);
    // Refers to the member, since the constructor's argument has been moved from.
    const Inventory &inventory = _options.state.inventory;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Keeps the widget's minimum size at that of its layout, so that its rows are not squeezed
    // below what they need.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    if (_options.showCopy) {
        column->addWidget(inventoryLine(texts.restoreArchiveCopy3(), true));
        column->addWidget(new HorizontalRule(0));
    }

    column->addWidget(inventoryLine(texts.identity(), false));
    auto *address = new PublicAddress(inventory.address, texts.copyToClipboard(),
                                      [this](const QString &text) { copyToClipboard(text, this); });
    address->setObjectName(QStringLiteral("restore-archive:address"));
    // A long address is cut at the dialog's edge; the copy takes it whole.
    address->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    address->setStyleSheet(QStringLiteral("text-align: left;"));
    column->addWidget(address, 0, Qt::AlignLeading);

    // An existing account without a name still gets a warning, in the wording that needs no name.
    if (inventory.exists) {
        // The name is this device's own for the account, never the archive's.
        const QString warning = inventory.existingName.isEmpty()
                                    ? texts.restoreArchiveOverwriteNotice()
                                    : texts.restoreArchiveOverwriteNamed(inventory.existingName);
        auto *alert = new Alert(warning, AlertKind::warn);
        alert->setObjectName(QStringLiteral("restore-archive:overwrite"));
        column->addWidget(alert);
    }

    column->addWidget(inventoryLine(texts.folders(), false));
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 4, 12, 4);
    rows->setSpacing(0);
    bool first = true;
    for (const Summary &folder : inventory.folders) {
        // Dividers go between rows only, so three folders get two.
        if (!first)
            rows->addWidget(tileDivider());
        first = false;
        // Without a sign-in there is nothing to choose: the row is a label, no entry goes into
        // _tiles, and setOptions() has no tick to set for it.
        if (!_options.signedIn) {
            auto *name = new QLabel(folder.name);
            name->setTextFormat(Qt::PlainText);
            name->setObjectName(QStringLiteral("restore-archive:folder:") + folder.name);
            name->setContentsMargins(0, 10, 0, 10);
            rows->addWidget(name);
            continue;
        }
        // The tile is the checkbox with the folder's name: a tap anywhere on
        // it turns the tick over.
        auto *tile = new QCheckBox(folder.name);
        tile->setObjectName(QStringLiteral("restore-archive:inventory:") + folder.name);
        tile->setMinimumHeight(40);
        // Unlike toggled, clicked is not emitted by setChecked(), so setOptions() can change ticks
        // without calling onSelected back. The folder is captured by value because the handler
        // outlives the loop.
        connect(tile, &QCheckBox::clicked, this, [this, folder](bool checked) {
            if (_options.onSelected)
                _options.onSelected(SelectedState{folder, checked});
        });
        rows->addWidget(tile);
        _tiles.emplace_back(folder, tile);
    }
    column->addWidget(new BorderBox(list));
    // Has to come after the loop, as it works through _tiles; the first ticks are thus set the
    // same way as later ones.
    setOptions(_options.options);

    if (_options.showActions) {
        auto *submit = new QPushButton(texts.restoreArchiveActionLabel());
        submit->setObjectName(QStringLiteral("dialog-submit"));
        // Enter in the surrounding dialog presses this button.
        submit->setDefault(true);
        // The callback is read from _options at the click and may be empty, in which case the
        // press does nothing.
        connect(submit, &QPushButton::clicked, this, [this] {
            if (_options.onSubmit)
                _options.onSubmit();
        });
        // The cancel button takes a bare callback, with no context object to disconnect it when
        // this widget goes, so a guarded pointer does that work.
        QPointer<ArchiveInventory> self(this);
        auto *cancel = new FixedOutlinedButton(texts.cancel(), [self] {
            if (self && self->_options.onCancel)
                self->_options.onCancel();
        });
        cancel->setObjectName(QStringLiteral("restore-archive:cancel"));
        column->addWidget(new FormActions(submit, cancel));
    }
}

// Stores the options and makes every tile match them, clearing ticks as well as setting them: with
// tiles A, B and C and a selection of B and C, A is cleared and the others are ticked. Folders are
// matched by id, so a summary that differs in its other fields still counts. A selected folder
// without a tile changes nothing on screen but stays in the stored options.
void ArchiveInventory::setOptions(const RestoreOptions &options) {
    _options.options = options;
    for (auto &[folder, tile] : _tiles) {
        const QUuid id = folder.id;
        const bool ticked =
            std::any_of(options.selectedFolders.begin(), options.selectedFolders.end(),
                        [&](const Summary &chosen) { return chosen.id == id; });
        tile->setChecked(ticked);
    }
}
