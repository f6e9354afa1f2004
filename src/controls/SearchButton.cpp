/*
 * Shows a search button only while the window is small. Once shown, the widget filters its
 * window's events, and each resize decides again whether the button is visible and how wide this
 * widget is.
 */
#include "controls/SearchButton.h"

#include "colors/Breakpoint.h"
#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "navigation/FixedRoutes.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {
constexpr char32_t searchGlyph = 0xE8B6;
} // namespace

SearchButton::SearchButton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app-bar:search"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppIconButton::Options options;
    options.icon = searchGlyph;
    options.buttonKey = QStringLiteral("search:secrets");
    options.tooltip = controlCatalogue(parent).searchTooltip();
    options.onPressed = [] { SearchRoute().go(); };
    _button = new AppIconButton(options);
    layout->addWidget(_button);
    // Starts collapsed to width 0 until showEvent() can measure the window.
    setSmall(false);
}

void SearchButton::setSmall(bool small) {
    // Kept in the bar at no width, so it hears the window grow and shrink.
    _button->setVisible(small);
    setFixedWidth(small ? _button->sizeHint().width() : 0);
}

void SearchButton::showEvent(QShowEvent *) {
    // The window is looked up on showing, not in the constructor, because the widget may be placed
    // into another parent in between.
    window()->removeEventFilter(this);
    window()->installEventFilter(this);
    setSmall(Breakpoint::isSmall(window()->width()));
}

bool SearchButton::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize && watched == window())
        setSmall(Breakpoint::isSmall(window()->width()));
    // Only listens: returning false lets the window handle the event as usual.
    return false;
}
