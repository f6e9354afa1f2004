/*
 * Builds the last view before a change and decides when its start button may be pressed. Results
 * and retries from the server check, and changes of the flow's own condition, each update a member
 * and then call refresh(), the one place that sets the button and the alert. An account without
 * servers gets neither the check nor the alert.
 */
#include "settings/danger_zone/ConfirmDangerZoneChange.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "controls/ServerAvailabilityCheck.h"
#include "forms/FormActions.h"
#include "forms/FormNavigation.h"
#include "l10n/AppLocalizations.h"
#include "model/user/User.h"
#include "settings/danger_zone/CurrentAccountInfo.h"
#include "settings/danger_zone/ExportBackupArchive.h"

#include <QPushButton>
#include <QVBoxLayout>

ConfirmDangerZoneChange::ConfirmDangerZoneChange(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("confirm-change"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);
    // The user is required despite the null default in Options: it is dereferenced here and below.
    User *user = _options.user;
    column->addWidget(new CurrentAccountInfo(*user));
    _backup = new ExportBackupArchive(*user, _options.fileDialogs, _options.banner);
    column->addWidget(_backup);

    const std::vector<Origin> &servers = user->servers().list();
    _hasServers = !servers.empty();
    if (_hasServers) {
        _check = new ServerAvailabilityCheck(
            QList<Origin>(servers.begin(), servers.end()),
            [this](const ServerStatusResult &result) { serversAnswered(result); },
            [this] { retry(); }, user);
        column->addWidget(_check);
        _notResponding = new Alert(texts.dangerZoneServerNotResponding(), AlertKind::error);
        _notResponding->setObjectName(QStringLiteral("servers-not-responding"));
        column->addWidget(_notResponding);
    }
    if (_options.extra)
        column->addWidget(_options.extra);

    FormNavigation::Options navigation;
    navigation.nextLabel = _options.nextLabel;
    navigation.onNext = [this] {
        // The button's state is tested again here, so onNext cannot run while the step is blocked,
        // however the navigation calls this.
        if (_start->isEnabled() && _options.onNext)
            _options.onNext();
    };
    auto *row = new FormNavigation(std::move(navigation));
    _start = qobject_cast<QPushButton *>(row->actions()->submitButton());
    column->addWidget(row);
    // Needs _start, so it comes after the button is found.
    refresh();
}

void ConfirmDangerZoneChange::setCanProceed(bool canProceed) {
    _options.canProceed = canProceed;
    refresh();
}

void ConfirmDangerZoneChange::serversAnswered(const ServerStatusResult &result) {
    _serverFailed = result.hasError();
    _serverStatus = result;
    _check->setResult(result);
    refresh();
}

void ConfirmDangerZoneChange::retry() {
    // Dropping the old answer turns the button off and hides the alert until the new round
    // reports.
    _serverStatus.reset();
    _serverFailed = false;
    refresh();
    _check->setResult(std::nullopt);
}

void ConfirmDangerZoneChange::refresh() {
    // With servers, no answer yet gives a dead button and no alert; an answer with an error gives
    // a dead button and the alert; one without an error frees the button if canProceed holds.
    const bool serversAllow = !_hasServers || (_serverStatus && !_serverFailed);
    _start->setEnabled(_options.canProceed && serversAllow);
    if (_notResponding)
        _notResponding->setVisible(_serverStatus.has_value() && _serverFailed);
}
