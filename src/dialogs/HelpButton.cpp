#include "dialogs/HelpButton.h"

#include "controls/AppIconButton.h"
#include "dialogs/OpenDialogs.h"
#include "model/Detached.h"

#include <QHBoxLayout>

namespace {
constexpr char32_t helpGlyph = 0xE8FD;
} // namespace

HelpButton::HelpButton(std::function<QWidget *()> content, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("help-button"));
    AppIconButton::Options options;
    options.icon = helpGlyph;
    options.color = QColor(iconColor);
    options.buttonKey = QStringLiteral("help");
    options.onPressed = [content = std::move(content)] {
        detached(openAlert(QStringLiteral("Help"), content()), QStringLiteral("help alert"));
    };
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppIconButton(options));
}
