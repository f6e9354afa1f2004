/*
 * Shows a server as a bordered row and copies a separate text when it is activated. Mouse press
 * and release work as a pair through _pressed, while the keyboard acts on the key press; both
 * paths end in copy(). The clipboard time-out is looked up at that moment, so a changed preference
 * applies to the next copy.
 */
#include "dialogs/SelectedServer.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/BorderBox.h"
#include "controls/ControlCatalogue.h"
#include "controls/FocusRing.h"
#include "helpers/AppClipboard.h"
#include "icons/ElidedLabel.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/ServerUrl.h"
#include "model/UserScope.h"
#include "model/preferences/ClipboardTimeout.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr char32_t copyGlyph = 0xE14D;
} // namespace

SelectedServer::SelectedServer(Origin server, QString textToCopy, QWidget *parent)
    : QFrame(parent), _server(std::move(server)), _textToCopy(std::move(textToCopy)) {
    setObjectName(QStringLiteral("selected-server"));
    setCursor(Qt::PointingHandCursor);
    // The keyboard copies as a tap does.
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::setCornerRadius(this, BorderBox::defaultRadius);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto *label = new QLabel(controlCatalogue(parent).serverTitle());
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    auto *divider = new QFrame;
    divider->setFixedWidth(BorderBox::borderWidth);
    // HexArgb writes the alpha channel as well, so a translucent border colour gives a divider of
    // the same tint as the painted frame.
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                               .arg(ThemeColors::current().borderColor().name(QColor::HexArgb)));
    row->addWidget(divider);
    // The URL is stripped of its password before it reaches the screen; _server keeps it as given.
    auto *url = new ElidedLabel(serverUrlWithoutPassword(_server.url));
    url->setOwnDirection(true);
    url->setObjectName(QStringLiteral("selected-server:url"));
    url->setFont(TextStyles::monospace(url->font()));
    row->addWidget(url, 1);
    row->addWidget(new GlyphIcon(copyGlyph));
}

void SelectedServer::mousePressEvent(QMouseEvent *event) {
    // Pressing another button stores false, which also calls off a left press still being held.
    _pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SelectedServer::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // Both halves of the tap must be on the box: pressing inside, dragging out and releasing there
    // copies nothing.
    const bool tapped = _pressed && rect().contains(event->position().toPoint());
    _pressed = false;
    if (tapped)
        copy();
}

void SelectedServer::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // Enter on the numeric keypad arrives with KeypadModifier, so that flag is masked out, while
    // Shift+Enter still falls through to the base class. Ignoring auto-repeat makes a held key
    // copy once.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat() &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        copy();
        return;
    }
    QFrame::keyPressEvent(event);
}

void SelectedServer::copy() {
    // Without a user in scope there are no preferences to read, so the default time-out applies.
    User *user = UserScope::of(this);
    const int64_t seconds = user ? user->preferences().security().clipboardTimeout().seconds()
                                 : ClipboardTimeout::defaultSeconds;
    AppClipboard::instance().setTextTimeout(_textToCopy, int(seconds), this);
}

void SelectedServer::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ThemeColors::current().borderColor(), BorderBox::borderWidth);
    painter.setPen(pen);
    // A pen is centred on its path, so half the stroke would fall outside the widget and be
    // clipped. Moving the rectangle in by half the width, 0.5 for a width of 1, keeps the whole
    // line visible.
    const qreal half = BorderBox::borderWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half),
                            BorderBox::defaultRadius, BorderBox::defaultRadius);
}
