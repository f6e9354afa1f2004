#include "onboarding/SubscribePage.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "onboarding/FeatureChips.h"
#include "onboarding/PageScrollLayout.h"
#include "onboarding/SetupHeadline.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr char32_t cloudGlyph = 0xE2BD;
constexpr char32_t recoveryGlyph = 0xE7EF;
constexpr char32_t filesGlyph = 0xE226;
constexpr char32_t sharedGlyph = 0xE2C9;
} // namespace

SubscribePage::SubscribePage(std::function<void()> onFinish, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("account-setup:subscribe"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    column->addWidget(new FeatureChips(
        {{cloudGlyph, texts.setupCloudBackup()}, {recoveryGlyph, texts.setupSocialRecovery()}},
        {{filesGlyph, texts.setupUnlimitedFiles()}, {sharedGlyph, texts.setupSharedFolders()}},
        content));
    column->addWidget(new SetupHeadline(texts.setupCloudAccountAndMore(), content));
    auto *soon = new QPushButton(texts.setupComingSoon(), content);
    soon->setObjectName(QStringLiteral("account-setup:coming-soon"));
    soon->setEnabled(false);
    column->addWidget(soon, 0, Qt::AlignHCenter);

    auto *finish = new QPushButton(texts.finish());
    finish->setObjectName(QStringLiteral("account-setup-finish"));
    finish->setProperty("variant", QStringLiteral("text"));
    connect(finish, &QPushButton::clicked, this, [onFinish = std::move(onFinish)] {
        if (onFinish)
            onFinish();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScrollLayout({}, content, finish, this));
}
