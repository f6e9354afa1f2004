/*
 * Builds the update panel and the dialog page around it. newSoftwareUpdateFlow gathers the build's
 * number and version, a release-notes callback and an optional account for the panel. The
 * constructor then puts the panel in a box of limited width, inside page margins, inside a scroll
 * area, under a title bar.
 */
#include "dialogs/messages/SoftwareUpdateDialog.h"

#include "controls/ControlCatalogue.h"
#include "controls/DialogAppBar.h"
#include "controls/PagePadding.h"
#include "controls/SoftwareUpdateFlow.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/messages/MessageDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/BuildNumber.h"
#include "model/Detached.h"
#include "model/UserUpdateAccount.h"
#include "model/build/PackageData.h"
#include "navigation/RootNavigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SoftwareUpdateFlow *newSoftwareUpdateFlow(SoftwareUpdate &update, User *user) {
    SoftwareUpdateFlow::Options options;
    const PackageData &package = PackageData::instance();
    // Until the package data is initialised both fields keep their defaults, and the panel is
    // still made.
    if (package.isInitialized()) {
        options.buildNumber = BuildNumber(package).current();
        options.currentVersion = package.packageInfo().version;
    }
    options.openReleaseNotes = [](const QUrl &notes, const QString &version) {
        detached(openReleaseNotesDialog(notes, version), QStringLiteral("open the release notes"));
    };
    // Stays null without a user, and the flow is then built with no account.
    std::shared_ptr<SoftwareUpdateAccount> account;
    if (user)
        account = std::make_shared<UserUpdateAccount>(user);
    return new SoftwareUpdateFlow(update, account, options);
}

SoftwareUpdateDialog::SoftwareUpdateDialog(SoftwareUpdate &update, User *user, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("software-update-dialog"));
    const AppLocalizations &texts = controlCatalogue(RootNavigator::main());
    _flow = newSoftwareUpdateFlow(update, user);

    // A bordered box at most 720 wide, centred in the page margin.
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("software-update-box"));
    box->setFrameShape(QFrame::StyledPanel);
    box->setMaximumWidth(720);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(_flow);
    auto *centre = new QWidget;
    auto *row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The box takes 100 of 102 shares until it reaches 720; what is left goes equally to both
    // sides. In a row 1000 wide it stops at 720 and gets 140 on each side.
    row->addWidget(box, 100);
    row->addStretch(1);
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(new PagePadding(centre));
    rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the viewport's width, which the centring depends on.
    scroll->setWidgetResizable(true);
    scroll->setWidget(column);

    auto *title = new QLabel(texts.update());
    title->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenScaffold(scroll, new DialogAppBar(title)));
}
