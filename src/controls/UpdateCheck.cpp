/*
 * Shows the result of an update check and runs the installer download inside the widget. The
 * constructor builds the fixed rows; below them `_area` is a replaceable panel that
 * showDownloadArea() rebuilds from `_installer` and `_downloading`, so both must be set before it
 * is called. A click on the download button goes through startDownload() to the coroutine
 * download(), which fills the panel, waits for the downloader and ends in the installer view, the
 * download button again or showFailure(). `_cancel` exists only while a transfer is pending and is
 * shared by the cancel button and the destructor.
 */
#include "controls/UpdateCheck.h"

#include "controls/Alert.h"
#include "controls/AppBanner.h"
#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "helpers/DownloadCancelled.h"
#include "helpers/FormatBytes.h"
#include "icons/GlyphIcon.h"
#include "icons/MonoSmallText.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/InstallerDownloader.h"
#include "model/SoftwareUpdate.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Plain text format makes markup characters in a translated text appear literally instead of being
// read as rich text.
QLabel *plain(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

// Keeps references to `update` and `downloader`, so both must outlive the widget. `status` and the
// callback are held as members, because the click handlers and the download read them long after
// construction.
UpdateCheck::UpdateCheck(UpdateStatus status, SoftwareUpdate &update,
                         InstallerDownloader &downloader, QString currentVersion,
                         OpenReleaseNotes openReleaseNotes, QWidget *parent)
    : QWidget(parent), _status(std::move(status)), _update(update), _downloader(downloader),
      _openReleaseNotes(std::move(openReleaseNotes)), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("update-check"));
    const AppLocalizations &texts = controlCatalogue(parent);
    _layout->setSpacing(12);

    auto *current = new QHBoxLayout;
    current->addWidget(plain(texts.softwareUpdateCurrentVersion(), this));
    auto *version = new MonoSmallText(currentVersion, Qt::ElideRight, this);
    version->setObjectName(QStringLiteral("current-version"));
    current->addWidget(version, 1);
    _layout->addLayout(current);

    // Without an update the constructor stops here: `_area` stays null, and no button that could
    // lead to startDownload() is created.
    if (!_status.updateAvailable) {
        auto *row = new QHBoxLayout;
        auto *check = new GlyphIcon(0xE2E6, this);
        check->setColor(QColor::fromRgba(0xFF149300));
        row->addWidget(check);
        auto *latest = plain(texts.softwareUpdateLatestVersionInstalled(), this);
        latest->setObjectName(QStringLiteral("latest-version-installed"));
        row->addWidget(latest, 1);
        _layout->addLayout(row);
        return;
    }

    auto *available = new QHBoxLayout;
    auto *newVersion = plain(texts.softwareUpdateNewVersionAvailable(), this);
    newVersion->setObjectName(QStringLiteral("new-version-available"));
    available->addWidget(newVersion);
    auto *versionText = new MonoSmallText(_status.version, Qt::ElideRight, this);
    versionText->setObjectName(QStringLiteral("new-version"));
    available->addWidget(versionText, 1);
    _layout->addLayout(available);
    auto *notes = new QPushButton(texts.softwareUpdateWhatsChanged(), this);
    notes->setObjectName(QStringLiteral("whats-changed"));
    notes->setFlat(true);
    notes->setToolTip(texts.softwareUpdateOpenReleaseNotes());
    connect(notes, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a callback the click does nothing.
        if (_openReleaseNotes)
            _openReleaseNotes(QUrl(_status.releaseNotes), _status.version);
    });
    _layout->addWidget(notes, 0, Qt::AlignLeading);
    showDownloadArea();
}

// A transfer may still be pending when the widget goes away. The stop request reaches it through
// its token, whose shared state outlives the stop source, and download() then finds `alive` null
// and leaves the members alone.
UpdateCheck::~UpdateCheck() {
    if (_cancel)
        _cancel->request_stop();
}

// Rebuilds the panel from scratch. A finished installer wins over a running download, and the
// download button appears only when there is neither.
void UpdateCheck::showDownloadArea() {
    // Deleting the old panel also deletes its children and takes it out of the layout; on the
    // first call the pointer is null and the delete does nothing.
    delete _area;
    _area = new QWidget(this);
    _area->setObjectName(QStringLiteral("download-area"));
    _layout->addWidget(_area);
    auto *layout = new QVBoxLayout(_area);
    layout->setContentsMargins(0, 0, 0, 0);
    const AppLocalizations &texts = controlCatalogue(this);

    if (_installer) {
        auto *done = new Alert(texts.softwareUpdateDownloadComplete(), AlertKind::info, _area);
        done->setObjectName(QStringLiteral("download-complete"));
        layout->addWidget(done);
        auto *buttons = new QHBoxLayout;
        auto *restart = new QPushButton(texts.restart(), _area);
        restart->setObjectName(QStringLiteral("restart"));
        connect(restart, &QPushButton::clicked, this, [this] { _update.restartApp(); });
        auto *open = new QPushButton(texts.softwareUpdateOpenInstaller(), _area);
        open->setObjectName(QStringLiteral("open-installer"));
        open->setFlat(true);
        connect(open, &QPushButton::clicked, this, &UpdateCheck::openInstaller);
        buttons->addWidget(restart);
        buttons->addWidget(open);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        return;
    }
    // Leaves an empty panel with its layout already set, which download() relies on.
    if (_downloading)
        return; // download() fills the area
    auto *row = new QHBoxLayout;
    auto *start = new QPushButton(texts.softwareUpdateDownloadUpdate(), _area);
    start->setObjectName(QStringLiteral("download-update"));
    connect(start, &QPushButton::clicked, this, &UpdateCheck::startDownload);
    row->addWidget(start);
    auto *label =
        new MonoSmallText(_status.downloadLabel + QStringLiteral(" ") + formatBytes(_status.size),
                          Qt::ElideRight, _area);
    label->setObjectName(QStringLiteral("download-label"));
    row->addWidget(label, 1);
    layout->addLayout(row);
}

// The flag goes first: with it set, showDownloadArea() leaves the panel empty instead of offering
// the button a second time.
void UpdateCheck::startDownload() {
    _downloading = true;
    showDownloadArea();
    detached(download(), QStringLiteral("download the update"));
}

QCoro::Task<void> UpdateCheck::download() {
    // The widget can be destroyed while the coroutine is suspended; this pointer then turns null,
    // whereas `this` would dangle.
    const QPointer<UpdateCheck> alive(this);
    const AppLocalizations &texts = controlCatalogue(this);
    // The cast holds because showDownloadArea() gives each panel it makes a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(_area->layout());

    QString target;
    try {
        // Chooses the target file before any progress controls exist, so a failure here puts only
        // an error into the still empty panel.
        target = _update.downloadInstallerFile(_status);
    } catch (...) {
        auto *error =
            new ErrorMessage(std::current_exception(), texts.prepareDownloadUpdateError(), _area);
        error->setObjectName(QStringLiteral("download-error"));
        layout->addWidget(error);
        co_return;
    }
    const QString name = QFileInfo(target).fileName();
    auto *label = new QLabel(texts.downloadFile(name), _area);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("download-file"));
    auto *bar = new QProgressBar(_area);
    bar->setObjectName(QStringLiteral("download-progress"));
    // A scale of 1000 steps lets the bar move in tenths of a percent: a fraction of 0.256 becomes
    // 256.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    auto *cancel = new QPushButton(texts.cancelDownload(), _area);
    cancel->setObjectName(QStringLiteral("cancel-download"));
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignLeading);

    _cancel = std::make_unique<std::stop_source>();
    // Records that the person pressed the button, so that this cancellation can be told from a
    // stop with another cause. The handler may refer to this local because it lives in the
    // coroutine frame, which is kept across the suspension.
    bool cancelled = false;
    connect(cancel, &QPushButton::clicked, this, [this, &cancelled] {
        cancelled = true;
        _cancel->request_stop();
    });
    InstallerDownloader::Options options;
    options.cancel = _cancel->get_token();
    options.progress = [bar](double fraction) { bar->setValue(int(fraction * 1000)); };
    // While the file is verified there is no fraction to show: the range 0 to 0 turns the bar into
    // a busy indicator, and the cancel button is hidden.
    options.verifying = [label, bar, cancel, name, &texts] {
        label->setText(texts.verifyFile(name));
        bar->setRange(0, 0);
        cancel->hide();
    };

    // The exception is stored rather than handled in the catch block, so that success and failure
    // both pass the `alive` check before a member is touched.
    std::exception_ptr failure;
    QString installer;
    try {
        QCoro::Task<QString> fetching = _downloader.download(_status, target, options);
        installer = co_await fetching;
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before any use of a member: the panel, `_cancel` and the widget itself are gone
    // when this is null.
    if (!alive)
        co_return;
    _cancel.reset();
    if (failure) {
        // Rethrowing is how the type behind an exception_ptr is found out; other types leave
        // `wasCancel` false.
        bool wasCancel = false;
        try {
            std::rethrow_exception(failure);
        } catch (const DownloadCancelled &) {
            wasCancel = true;
        } catch (...) {
        }
        // Both conditions are needed to return quietly to the download button. A DownloadCancelled
        // without a click, or another error after a click, is shown as a failure.
        if (wasCancel && cancelled) {
            _downloading = false;
            showDownloadArea();
            co_return;
        }
        showFailure(failure);
        co_return;
    }
    // Both members change before the rebuild, which then shows the restart and open buttons. The
    // installer is launched straight away; the open button allows launching it again.
    _downloading = false;
    _installer = installer;
    showDownloadArea();
    openInstaller();
}

void UpdateCheck::openInstaller() {
    if (!_installer)
        return;
    // Any result other than zero counts as a failed launch and is reported in a banner; the panel
    // stays, so the button can be tried again.
    if (_update.openInstaller(*_installer) != 0)
        AppBanner::showErrorMessage(controlCatalogue(this).softwareUpdateInstallerLaunchError(),
                                    this);
}

// Puts the error in place of the whole panel, progress bar and cancel button included. The new
// widget has no parent at first; adding it to the layout makes this widget its owner.
void UpdateCheck::showFailure(std::exception_ptr failure) {
    delete _area;
    _area = new ErrorMessage(failure);
    _area->setObjectName(QStringLiteral("download-error"));
    _layout->addWidget(_area);
    _downloading = false;
}
