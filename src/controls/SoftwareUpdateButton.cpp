/*
 * Builds a push button from a laid-out icon and label, and keeps one program-wide function through
 * which the update dialog is opened. The two are independent here: a press runs just the callback
 * given to the button, while openSoftwareUpdateDialog calls the registered opener.
 */
#include "controls/SoftwareUpdateButton.h"

#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreLog.h"
#include "navigation/AppContext.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// Built on first use, so an opener may be registered even while other static objects are still
// being set up.
SoftwareUpdateButton::DialogOpener &dialogOpener() {
    static SoftwareUpdateButton::DialogOpener opener;
    return opener;
}
} // namespace

SoftwareUpdateButton::SoftwareUpdateButton(std::function<void()> onTap, QWidget *parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("software-update"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto *icon = new GlyphIcon(0xE923, this);
    // The icon and the label cover part of the button; they let the mouse through so that a press
    // on them reaches it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *label = new QLabel(AppContext::intlOf(parent).updateNow(), this);
    label->setObjectName(QStringLiteral("software-update:text"));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    row->addWidget(label);
    // The button's own text and icon are unset, so its size hint would ignore the row; the minimum
    // is taken from the layout instead.
    setMinimumSize(row->sizeHint());
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton#software-update { border-radius: %1px; "
                                 "}")
                      .arg(radius));
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

void SoftwareUpdateButton::setDialogOpener(DialogOpener opener) {
    dialogOpener() = std::move(opener);
}

void SoftwareUpdateButton::openSoftwareUpdateDialog(QWidget *context) {
    if (!dialogOpener()) {
        CoreLog::warn(QStringLiteral("The software update dialog is not available"));
        return;
    }
    dialogOpener()(context);
}
