#include "controls/AppBarBackButton.h"

#include "controls/AppBanner.h"
#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>

namespace {
constexpr char32_t backGlyph = 0xE5C4;
// The back arrow points the other way in a right-to-left language.
constexpr char32_t backGlyphRtl = 0xE5C8;
} // namespace

AppBarBackButton::AppBarBackButton(std::function<void()> onBack, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("app-bar:back"));
    // A bar still standing after its window went reads the default locale.
    const QString language =
        RootNavigator::main() ? AppContext::languageCode() : QLocale().name().section(u'_', 0, 0);
    const bool rtl = AppContext::isRtlLanguage(language);
    QPointer<QWidget> self(this);
    AppIconButton::Options options;
    options.icon = rtl ? backGlyphRtl : backGlyph;
    options.buttonKey = QStringLiteral("back");
    options.tooltip = controlCatalogue(parent).back();
    options.onPressed = [self, onBack] {
        if (onBack)
            onBack();
        else if (self)
            standardBackNavigation(self);
    };
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The space is physical: laid out left to right whatever the language.
    setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(new AppIconButton(options));
    if (rtl)
        layout->addSpacing(rtlSpace);
}

void AppBarBackButton::standardBackNavigation(const QWidget *context) {
    AppBanner::remove();
    if (DialogRoute::closeFrom(context))
        return;
    if (!DialogRoute::of(context) && RootNavigator::main())
        AppContext::router().pop();
}
