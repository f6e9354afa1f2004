#include "onboarding/ThemePage.h"

#include "controls/AppBanner.h"
#include "controls/ControlCatalogue.h"
#include "controls/FlowLayout.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/ThemeManager.h"
#include "onboarding/PageScrollLayout.h"
#include "onboarding/SetupHeadline.h"
#include "onboarding/ThemePreview.h"
#include "platform/DesktopColorScheme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

ThemePage::ThemePage(ThemeManager &themes, QString address, std::function<void()> onNext,
                     QWidget *parent)
    : QWidget(parent), _themes(themes), _address(std::move(address)) {
    setObjectName(QStringLiteral("account-setup:theme"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    column->addWidget(new SetupHeadline(controlCatalogue(parent).setupChoosePreferredTheme()));
    _cards = new QWidget;
    _flow = new FlowLayout(_cards, 16, 16);
    // The cards take the width they need, in the middle, and wrap when the
    // page is narrower.
    _cards->setMaximumWidth(3 * ThemePreview::cardWidth + 2 * 16);
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(_cards, 100);
    centred->addStretch(1);
    column->addLayout(centred);
    rebuild();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScrollLayout(std::move(onNext), content, nullptr, this));

    connect(&_themes, &ThemeManager::changed, this, &ThemePage::rebuild);
    connect(&_themes.desktop(), &DesktopColorScheme::changed, this, &ThemePage::rebuild);
}

void ThemePage::rebuild() {
    // The old cards go from sight at once, and the new ones come at once:
    // neither waits for the event loop, so the page never shows stale cards
    // or none. The card that held the focus (a choice made from the
    // keyboard) gives it to its successor, so the next key acts there too.
    QString focused;
    const QWidget *focus = QApplication::focusWidget();
    for (ThemePreview *preview : std::as_const(_previews))
        if (focus && (preview == focus || preview->isAncestorOf(focus)))
            focused = preview->themeId();
    for (ThemePreview *preview : std::as_const(_previews)) {
        _flow->removeWidget(preview);
        preview->hide();
        preview->deleteLater();
    }
    _previews.clear();
    const AppLocalizations &texts = controlCatalogue(this);
    const bool dark = _themes.systemPrefersDark();
    const QString current = _themes.themeId();
    QPointer<ThemePage> self(this);
    const auto onChoose = [self](const QString &id) {
        if (self)
            detached(self->choose(id), QStringLiteral("choose theme"));
    };
    const std::pair<QString, QString> cards[] = {
        {QStringLiteral("system"), texts.setupSystemTheme()},
        {QStringLiteral("dark"), texts.setupDarkTheme()},
        {QStringLiteral("light"), texts.setupLightTheme()},
    };
    for (const auto &[id, label] : cards) {
        auto *preview = new ThemePreview(onChoose, label, id, current == id, dark, _cards);
        _flow->addWidget(preview);
        if (_cards->isVisible())
            preview->show();
        _previews.append(preview);
        if (id == focused)
            preview->takeFocus();
    }
}

QCoro::Task<void> ThemePage::choose(QString themeId) {
    QPointer<ThemePage> self(this);
    ThemeManager *themes = &_themes;
    const QString address = _address;
    try {
        QCoro::Task<void> storing = themes->chooseThemeId(address, themeId);
        co_await std::move(storing);
    } catch (...) {
        AppBanner::showErrorMessage(std::current_exception(), self);
    }
}
