/*
 * Picks one leading control at construction and keeps it for life: the menu button, nothing or the
 * back button. Another choice needs a new object, which is why AppBarFrame::rebuild() makes a
 * fresh one.
 */
#include "controls/AppBarLeading.h"

#include "controls/AppBarBackButton.h"
#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/ports/AppNavigator.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {
constexpr char32_t menuGlyph = 0xE5D2;
} // namespace

AppBarLeading::AppBarLeading(bool small, std::function<void()> onBack, bool hideBack, bool hideMenu,
                             QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("app-bar:leading"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A wide bar with the back hidden, or a small one with hideMenu set too, falls through to the
    // empty case. While the back button shows, hideMenu has no effect.
    if (small && hideBack && !hideMenu) {
        _shows = Shows::menu;
        QPointer<QWidget> self(this);
        AppIconButton::Options options;
        options.icon = menuGlyph;
        options.buttonKey = QStringLiteral("drawer:menu");
        options.tooltip = controlCatalogue(parent).menu();
        // The navigator is looked up at the press, not at construction, so a press without one
        // attached does nothing.
        options.onPressed = [self] {
            if (AppNavigator *navigator = AppNavigator::attached())
                navigator->openDrawer();
        };
        layout->addWidget(new AppIconButton(options));
        return;
    }
    if (hideBack) {
        _shows = Shows::nothing;
        return;
    }
    _shows = Shows::back;
    layout->addWidget(new AppBarBackButton(std::move(onBack)));
}
