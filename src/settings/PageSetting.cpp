/*
 * A settings row that navigates: a tap calls go on the route, which the callback keeps alive
 * through its shared pointer. pointChevron picks the trailing arrow from the layout direction,
 * once at construction and again whenever that direction changes.
 */
#include "settings/PageSetting.h"

#include "navigation/AppRoute.h"
#include "icons/GlyphIcon.h"

#include <QEvent>

namespace {
constexpr char32_t chevronForward = 0xE5CC;
constexpr char32_t chevronBackward = 0xE5CB;
} // namespace

PageSetting::PageSetting(const QString &title, char32_t leading,
                         std::shared_ptr<const AppRoute> route, const QString &subTitle,
                         QWidget *parent)
    : ActionSetting(
          ActionSetting::Options{
              .title = title,
              .leading = leading,
              .onTap = [route = std::move(route)] { route->go(); },
              .subTitle = subTitle,
              .trailing = chevronForward,
          },
          parent) {
    // A row made in a right-to-left application starts that way: no change
    // of direction follows to turn its chevron.
    pointChevron();
}

void PageSetting::pointChevron() {
    // The cast gives null when the trailing widget is missing or is not a GlyphIcon, and the row
    // then stays as it is.
    if (auto *chevron = qobject_cast<GlyphIcon *>(trailing()))
        chevron->setCodePoint(layoutDirection() == Qt::RightToLeft ? chevronBackward
                                                                   : chevronForward);
}

void PageSetting::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        pointChevron();
    // The base still needs the event, as SettingTile updates the cursor there.
    ActionSetting::changeEvent(event);
}
