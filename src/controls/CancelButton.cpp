/*
 * Supplies an icon button with the cancel glyph and a tooltip. The tooltip is set at construction
 * and again whenever the parent changes.
 */
#include "controls/CancelButton.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>

namespace {
AppIconButton::Options options(std::function<void()> onPressed) {
    AppIconButton::Options o;
    o.icon = CancelButton::glyph;
    o.onPressed = std::move(onPressed);
    return o;
}
} // namespace

CancelButton::CancelButton(std::function<void()> onPressed, std::optional<QString> tooltip,
                           QWidget *parent)
    : AppIconButton(options(std::move(onPressed)), parent), _tooltip(std::move(tooltip)) {
    retranslate();
}

void CancelButton::changeEvent(QEvent *event) {
    AppIconButton::changeEvent(event);
    // The catalogue is looked up through this widget, so a new parent may lead to another one; a
    // caller's own tooltip stays the same.
    if (event->type() == QEvent::ParentChange)
        retranslate();
}

void CancelButton::retranslate() {
    setTooltips(_tooltip ? *_tooltip : controlCatalogue(this).cancel());
}
