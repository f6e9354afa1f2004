/*
 * Shows one action row in danger colours and replaces that row when the theme turns between light
 * and dark. The constructor stores everything a row is made from, so that build can run again at
 * any later theme change. A pointer obtained from row() therefore holds only until the next
 * rebuild.
 */
#include "settings/account/DangerZoneSetting.h"

#include "colors/ThemeColors.h"
#include "settings/ActionSetting.h"

#include <QEvent>
#include <QVBoxLayout>

DangerZoneColors DangerZoneColors::of(bool dark) {
    // The values are matched to the fields by position: border, title, background, hover, splash,
    // text. Reordering the struct would swap colours without an error.
    if (dark)
        return {QColor::fromRgba(0xFF93000A), QColor::fromRgba(0xFFDE3730),
                QColor::fromRgba(0xFF690005), QColor::fromRgba(0xFFBA1A1A),
                QColor::fromRgba(0xFFDE3730), QColor::fromRgba(0xFFC5C6D0)};
    return {QColor::fromRgba(0xFFBA1A1A), QColor::fromRgba(0xFFDE3730),
            QColor::fromRgba(0xFF93000A), QColor::fromRgba(0xFFBA1A1A),
            QColor::fromRgba(0xFFDE3730), QColor::fromRgba(0xFFFBFBFE)};
}

DangerZoneSetting::DangerZoneSetting(const QString &key, const QString &title,
                                     const QString &subTitle, char32_t icon,
                                     std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _key(key), _title(title), _subTitle(subTitle), _icon(icon),
      _onTap(std::move(onTap)) {
    // The layout has to exist before build, which adds the row through layout().
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void DangerZoneSetting::build() {
    _dark = ThemeColors::current().isDarkTheme();
    _colors = DangerZoneColors::of(_dark);
    // The tap may be running inside the old row: it goes on a later turn.
    if (_row) {
        _row->hide();
        // Leaving the parent takes the old row out of the layout at once, so the new one does not
        // share the space with it until the deletion.
        _row->setParent(nullptr);
        _row->deleteLater();
    }
    // _title, _onTap and the others are copied, not moved, since the next build needs them again.
    _row = new ActionSetting(ActionSetting::Options{
        .title = _title,
        .leading = _icon,
        .onTap = _onTap,
        .subTitle = _subTitle,
        .textStyle = SettingTextStyle{.font = std::nullopt, .color = _colors.text},
        .tileColor = _colors.background,
        .hoverColor = _colors.hover,
        .splashColor = _colors.splash,
    });
    _row->setObjectName(_key);
    layout()->addWidget(_row);
}

void DangerZoneSetting::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // These events also come for changes that keep the theme light or dark, and then the row
    // stays. build records the new state first, so a repeated event finds nothing to do.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) &&
        ThemeColors::current().isDarkTheme() != _dark)
        build();
}
