/*
 * Shows one postal address as a titled box of plain lines and offers to copy it from a menu. The
 * constructor builds the lines once from the stored entry. Key presses and mouse releases both end
 * in offerCopy(), differing only in the rectangle that anchors the menu. The menu then runs as a
 * detached coroutine, and the copied text is produced by a small coroutine of its own.
 */
#include "secret_forms/contact/ReadOnlyAddress.h"

#include "controls/AppMenu.h"
#include "controls/ControlCatalogue.h"
#include "controls/FocusRing.h"
#include "controls/StartAlignment.h"
#include "controls/TitledBox.h"
#include "controls/TitledBoxContent.h"
#include "controls/TitledBoxHeading.h"
#include "icons/ContextMenuRegion.h"
#include "l10n/AppLocalizations.h"
#include "model/AddressPropertyExtension.h"
#include "model/DeliveryAddressExtension.h"
#include "model/Detached.h"
#include "model/StringExtension.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Takes the text by value, so the coroutine frame owns it for as long as the task lives.
QCoro::Task<std::optional<QString>> addressText(QString text) {
    co_return text;
}

// The arguments are taken by value because the coroutine outlives the call that starts it. The box
// is held by a QPointer, which turns null if the widget is deleted meanwhile, and the items must
// still exist when the choice comes back.
QCoro::Task<void> showCopyMenu(QPointer<QWidget> box, QRect anchor,
                               QList<PopupMenuCallback> items) {
    std::optional<QVariant> chosen = co_await showAppMenu(box, PopupMenuCallback::entries(items), anchor);
    PopupMenuCallback::run(items, chosen);
}
} // namespace

QString ReadOnlyAddress::heading(const AddressProperty &entry, QWidget *context) {
    const std::optional<QString> name = AddressPropertyExtension::addressName(entry);
    // A missing name and an empty one are treated alike, and both fall back to the localized word.
    if (name && !name->isEmpty())
        return StringExtension::sentenceCase(*name);
    return controlCatalogue(context).address();
}

ReadOnlyAddress::ReadOnlyAddress(AddressProperty entry, QWidget *parent)
    : QWidget(parent), _entry(std::move(entry)) {
    setObjectName(QStringLiteral("contact:address"));
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy the widget could not be reached by Tab, and keyPressEvent() would get
    // no keys.
    setFocusPolicy(Qt::StrongFocus);
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    const DeliveryAddress &a = _entry.value;
    // The order of this list is the order of the lines on screen. With only a street and a
    // locality set, the box shows two lines, street first.
    for (const std::optional<QString> &part : {a.extendedAddress, a.streetAddress, a.locality,
                                               a.region, a.postalCode, a.countryName}) {
        if (!part || part->isEmpty())
            continue;
        auto *line = new QLabel(*part);
        // Stops QLabel from detecting rich text, so address text that looks like markup is shown
        // as written.
        line->setTextFormat(Qt::PlainText);
        line->setObjectName(QStringLiteral("contact:address-line"));
        // Every line at the start edge, an English one in an Arabic page too.
        StartAlignment::apply(line);
        column->addWidget(line);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Reads the member, because the parameter was moved into it.
    layout->addWidget(new TitledBox(new TitledBoxHeading(heading(_entry, parent)),
                                    new TitledBoxContent(lines)));
}

void ReadOnlyAddress::keyPressEvent(QKeyEvent *event) {
    if (FocusRing::isPressKey(*event) || ContextMenuRegion::isMenuKey(*event)) {
        event->accept();
        offerCopy(getRenderBoxPositionForOverlay(this));
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReadOnlyAddress::mouseReleaseEvent(QMouseEvent *event) {
    // Only a left button released inside the widget opens the menu. Pressing and then dragging out
    // before letting go does nothing here.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    offerCopy(getMenuPositionForOffset(this, event->position().toPoint()));
}

void ReadOnlyAddress::offerCopy(QRect anchor) {
    // The text is fixed when the menu opens, and the item's callback carries its own copy.
    const QString text = DeliveryAddressExtension::addressString(_entry.value);
    QList<PopupMenuCallback> items{copyValueMenuItem(this, [text] { return addressText(text); })};
    detached(showCopyMenu(this, anchor, items), QStringLiteral("address menu"));
}
