/*
 * Shows one selectable row per offered theme id and keeps the checked row in step with the theme
 * manager. The first build creates the rows; later ones, run on each change notice, only move the
 * check mark. A tap hands the id to the manager with the account address and leaves the rows
 * alone, so the mark moves when the manager next reports a change.
 */
#include "settings/appearance/ThemeSettings.h"

#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/ThemeManager.h"
#include "navigation/AppContext.h"
#include "settings/ChoiceSetting.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsSection.h"

#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
constexpr const char *themeIdProperty = "themeId";
} // namespace

ThemeSettings::ThemeSettings(ThemeManager &themes, QString address, QWidget *parent)
    : QWidget(parent), _themes(themes), _address(std::move(address)) {
    setObjectName(QStringLiteral("ThemeSettings"));
    _column = SettingsPage::column(this);
    connect(&themes, &Notifier::changed, this, &ThemeSettings::build);
    build();
}

const QStringList &ThemeSettings::themeIds() {
    static const QStringList ids{QStringLiteral("system"), QStringLiteral("light"),
                                 QStringLiteral("dark")};
    return ids;
}

// Handles exactly the ids in themeIds(); an id added there needs a case here and in subTitle(), or
// building the rows throws.
QString ThemeSettings::title(const AppLocalizations &texts, const QString &themeId) {
    if (themeId == QLatin1String("system"))
        return texts.themeSystemTitle();
    if (themeId == QLatin1String("light"))
        return texts.themeLightTitle();
    if (themeId == QLatin1String("dark"))
        return texts.themeDarkTitle();
    throw std::invalid_argument("unknown theme id");
}

QString ThemeSettings::subTitle(const AppLocalizations &texts, const QString &themeId) {
    if (themeId == QLatin1String("system"))
        return texts.themeSystemSubTitle();
    if (themeId == QLatin1String("light"))
        return texts.themeLightSubTitle();
    if (themeId == QLatin1String("dark"))
        return texts.themeDarkSubTitle();
    throw std::invalid_argument("unknown theme id");
}

void ThemeSettings::build() {
    // Any other stored id (an older or foreign one) checks no row.
    const QString current = _themes.themeId();
    // When the current id is "dark", the three rows get false, false, true. Texts are not looked
    // up again here.
    if (_section) {
        // In place: the row with the focus keeps it.
        for (ChoiceSetting *row : _section->findChildren<ChoiceSetting *>())
            row->setSelected(row->property(themeIdProperty).toString() == current);
        return;
    }
    const AppLocalizations &texts = AppContext::intlOf(this);
    // The rows hold a guarded pointer, so a tap after the manager is gone does nothing.
    QPointer<ThemeManager> themes(&_themes);
    QList<QWidget *> rows;
    for (const QString &id : themeIds()) {
        auto *row = new ChoiceSetting(title(texts, id), subTitle(texts, id), id == current,
                                      [this, themes, id] {
                                          if (themes)
                                              inBackground(this, themes->chooseThemeId(_address, id),
                                                           QStringLiteral("choose a theme"));
                                      });
        row->setObjectName(QStringLiteral("settings:appearance:theme-") + id);
        // The in-place pass above reads the id back from here to tell the rows apart.
        row->setProperty(themeIdProperty, id);
        rows << row;
    }
    SettingsPage::replace(_column, _section, new SettingsSection(QString(), rows));
}
