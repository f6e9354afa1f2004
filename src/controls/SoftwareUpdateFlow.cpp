/*
 * Shows one content widget at a time: a progress row while a check runs, then the failure or the
 * check panel. A run starts on construction and again on a change signal that finds no check
 * pending. The answer arrives asynchronously and replaces the progress row, with _checking and
 * _round deciding which signals and answers count.
 */
#include "controls/SoftwareUpdateFlow.h"

#include "controls/AppCircularProgress.h"
#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "controls/UpdateCheck.h"
#include "l10n/AppLocalizations.h"
#include "model/InstallerDownloader.h"
#include "model/SoftwareUpdate.h"
#include "model/SoftwareUpdateAccount.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

SoftwareUpdateFlow::SoftwareUpdateFlow(SoftwareUpdate &update,
                                       std::shared_ptr<SoftwareUpdateAccount> user, Options options,
                                       QWidget *parent)
    : QWidget(parent), _update(update), _user(std::move(user)), _options(std::move(options)) {
    setObjectName(QStringLiteral("software-update-flow"));
    // A downloader passed in is only pointed to, so it has to outlive the panel's use of it. The
    // panel's own is built on _network, which is declared before it and therefore destroyed after
    // it.
    if (!_options.downloader) {
        _network = std::make_unique<QNetworkAccessManager>();
        _ownDownloader = std::make_unique<InstallerDownloader>(*_network);
        _options.downloader = _ownDownloader.get();
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Changes signalled during a check are ignored, so a check that alters the update state does
    // not start another.
    connect(&_update, &SoftwareUpdate::changed, this, [this] {
        if (!_checking)
            run();
    });
    run();
}

// Defined here because the unique_ptr members need their complete types to be destroyed, and the
// header only declares them.
SoftwareUpdateFlow::~SoftwareUpdateFlow() = default;

// The old content is deleted at once, so a pointer from check() holds only until the next swap.
// The cast leaves _check null while the progress row or an error is shown.
void SoftwareUpdateFlow::setContent(QWidget *content) {
    delete _content;
    _content = content;
    _check = qobject_cast<UpdateCheck *>(content);
    layout()->addWidget(content);
}

void SoftwareUpdateFlow::run() {
    const AppLocalizations &texts = controlCatalogue(this);
    auto *checking = new QWidget;
    checking->setObjectName(QStringLiteral("checking-for-updates"));
    auto *row = new QHBoxLayout(checking);
    row->addWidget(new AppCircularProgress(checking));
    auto *label = new QLabel(texts.checkingForUpdates(), checking);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    setContent(checking);

    // The callback compares its captured number with the latest: an answer to run 1 would be
    // dropped once run 2 had begun. The flag is raised before the call, so a change signalled
    // while the check starts is already ignored.
    const int round = ++_round;
    _checking = true;
    QCoro::connect(
        _update.checkForUpdate(_options.buildNumber, true, _user), this,
        [this, round](const Result<UpdateStatus> &result) {
            if (round != _round)
                return;
            // Cleared for a failure as well; otherwise no later change could start a new check.
            _checking = false;
            const AppLocalizations &texts = controlCatalogue(this);
            if (result.hasError()) {
                auto *error =
                    new ErrorMessage(result.error(), texts.softwareUpdateVersionCheckError());
                error->setObjectName(QStringLiteral("update-check-error"));
                setContent(error);
                return;
            }
            setContent(new UpdateCheck(result.value(), _update, *_options.downloader,
                                       _options.currentVersion, _options.openReleaseNotes));
        });
}
