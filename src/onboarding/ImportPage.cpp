/*
 * Lays out the import page as one column inside PageScrollLayout and runs the import when its
 * button is clicked. The click starts importSecrets as a detached coroutine, which opens the
 * dialog, waits for its result and hands that to handleDialogResult. A successful import shows a
 * notice through the banner, then a toast that leads to the imported folder. The page can be
 * destroyed during the wait, so the steps after it use a QPointer to the page and texts fetched
 * beforehand.
 */
#include "onboarding/ImportPage.h"

#include "colors/ThemeColors.h"
#include "controls/AppToastPresenter.h"
#include "controls/ControlCatalogue.h"
#include "controls/ThemedTextColor.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/HandleDialogResult.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/FolderRoute.h"
#include "onboarding/FeatureChips.h"
#include "onboarding/PageBanner.h"
#include "onboarding/PageScrollLayout.h"
#include "onboarding/SetupHeadline.h"
#include "onboarding/dialogs/ImportSecretsDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr char32_t appGlyph = 0xE73C;

// A line in the secondary text colour at half strength, in the theme in
// force: the setup pages are built before the person picks a theme on the
// first of them.
QLabel *dimmedLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("account-setup:more-apps"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // The colour is passed as a function and not as a value, so that it can be worked out again
    // from the theme then in force.
    ThemedTextColor::apply(label, [] {
        QColor secondary = ThemeColors::current().textSecondary();
        // Scales the alpha the theme gives instead of setting a fixed one: 1.0 becomes 0.5, and an
        // already faint 0.6 becomes 0.3.
        secondary.setAlphaF(secondary.alphaF() * 0.5f);
        return secondary;
    });
    return label;
}

} // namespace

ImportPage::ImportPage(User &user, FileDialogs *fileDialogs, std::function<void()> onNext,
                       QWidget *parent)
    : QWidget(parent), _user(&user), _fileDialogs(fileDialogs) {
    setObjectName(QStringLiteral("account-setup:import"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FeatureChips({{appGlyph, QStringLiteral("1Password")},
                                        {appGlyph, QStringLiteral("Dashlane")},
                                        {appGlyph, QStringLiteral("Bitwarden")}},
                                       {{appGlyph, QStringLiteral("Chrome")},
                                        {appGlyph, QStringLiteral("Firefox")},
                                        {appGlyph, QStringLiteral("Safari")}},
                                       content));
    column->addSpacing(8);
    column->addWidget(dimmedLabel(texts.setupAndMoreApps(), content));
    column->addSpacing(32);
    column->addWidget(new SetupHeadline(texts.setupImportPasswords(), content));
    column->addSpacing(32);
    auto *import = new QPushButton(texts.import_(), content);
    import->setObjectName(QStringLiteral("account-setup:import-button"));
    connect(import, &QPushButton::clicked, this,
            [this] { detached(importSecrets(), QStringLiteral("setup import")); });
    column->addWidget(import, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The null button makes PageScrollLayout add its own "Next". Nothing ties onNext to an import,
    // so the person can go on without one.
    layout->addWidget(new PageScrollLayout(std::move(onNext), content, nullptr, this));
}

QCoro::Task<void> ImportPage::importSecrets() {
    // _user turns null when the User is destroyed; a click after that does nothing.
    if (!_user)
        co_return;
    QPointer<ImportPage> self(this);
    // Both texts are fetched before the wait, since the catalogue is looked up through this page,
    // which may not exist afterwards.
    const QString completed = controlCatalogue(this).importCompleted();
    const QString open = controlCatalogue(this).open();
    QCoro::Task<std::optional<Result<ImportResult>>> dialog =
        openImportSecretsDialog(*_user, _fileDialogs);
    std::optional<Result<ImportResult>> result = co_await std::move(dialog);
    // After the wait the page is reached through self and not through this; self is null if the
    // page has gone.
    PageBanner banner(self);
    handleDialogResult(result, banner, [&](const ImportResult &imported) {
        showImportNotice(imported, banner);
        // The location is built now and captured by value, because the toast's action can run
        // after this coroutine and its result are gone.
        const QString location = FolderRoute(imported.folder.id).uri().toString();
        AppToastPresenter().showSuccessMessage(
            completed, open, [location] { AppContext::go(location); }, self);
    });
}
