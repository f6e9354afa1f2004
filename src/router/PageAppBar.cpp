#include "router/PageAppBar.h"

#include "controls/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "router/AppContext.h"
#include "router/Router.h"

#include <QHBoxLayout>

namespace {

constexpr char32_t arrowBack = 0xE5C4;
constexpr char32_t arrowForward = 0xE5C8;

} // namespace

QWidget *buildPageAppBar(QWidget *title, bool showBack, std::function<void()> onBack,
                         QWidget *parent) {
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("page:app-bar"));
    bar->setMinimumHeight(56);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 16, 4);
    layout->setSpacing(8);
    if (showBack) {
        auto goBack = [onBack = std::move(onBack)] {
            if (onBack)
                onBack();
            else
                AppContext::router().pop();
        };
        // The arrow turns with the writing direction.
        AppIconButton::Options options;
        options.icon = bar->isRightToLeft() ? arrowForward : arrowBack;
        options.buttonKey = QStringLiteral("page:back");
        options.onPressed = std::move(goBack);
        options.tooltip = AppContext::intlOf(parent).back();
        auto *back = new AppIconButton(std::move(options), bar);
        layout->addWidget(back);
    }
    if (title) {
        title->setParent(bar);
        layout->addWidget(title, 1, Qt::AlignLeading | Qt::AlignVCenter);
    } else {
        layout->addStretch(1);
    }
    return bar;
}
