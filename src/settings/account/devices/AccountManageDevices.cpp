#include "settings/account/devices/AccountManageDevices.h"

#include "colors/ThemeStyleSheet.h"
#include "controls/Alert.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/BorderBox.h"
#include "controls/DividerBetweenExtension.h"
#include "controls/LoadingIndicator.h"
#include "controls/TabOrder.h"
#include "dialogs/PairOfferDialog.h"
#include "ffi/api/types/StatusReport.h"
#include "ffi/api/user/AccountUser.h"
#include "icons/DeviceIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/device/FullDeviceInfo.h"
#include "model/user/User.h"
#include "navigation/AccountDevicesRoute.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "settings/PageSetting.h"
#include "settings/account/devices/DeviceTexts.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A device row; the device the application runs on carries the chip
// "Current device" after its name, as on its own page.
class DeviceRow : public PageSetting {
public:
    DeviceRow(const DeviceTexts &texts, char32_t icon, const QString &publicId, bool current)
        : PageSetting(texts.title, icon, std::make_shared<AccountDevicesRoute>(publicId),
                      texts.subtitle.value_or(QString())) {
        setObjectName(QStringLiteral("device:") + publicId);
        if (!current)
            return;
        auto *title = new QWidget;
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(title);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(ActionSetting::titleLabel(texts.title));
        row->addWidget(currentDeviceChip(AppContext::intlOf(this)), 0, Qt::AlignVCenter);
        row->addStretch(1);
        setTitleView(title);
    }
};

QWidget *deviceRow(const TrustedDevice &device, bool current) {
    QJsonObject description;
    try {
        description = FullDeviceInfo::fromJson(device.deviceInfo).data();
    } catch (const std::invalid_argument &) {
        // Shown by its public id, with the generic device icon.
    }
    const DeviceTexts texts = DeviceTexts::of(FullDeviceInfo(description), device.publicId);
    return new DeviceRow(texts, DeviceIcon::codePointFor(description), device.publicId, current);
}

void clearLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

TrustedDevicesList::TrustedDevicesList(User &user, std::vector<TrustedDevice> received,
                                       QWidget *parent)
    : QWidget(parent), _user(&user), _received(std::move(received)) {
    setObjectName(QStringLiteral("devices:list"));
    _rows = new QWidget;
    auto *rows = new QVBoxLayout(_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BorderBox(_rows));
    connect(&user.devices(), &Notifier::changed, this, &TrustedDevicesList::rebuild);
    rebuild();
}

void TrustedDevicesList::rebuild() {
    auto *rows = static_cast<QVBoxLayout *>(_rows->layout());
    clearLayout(rows);
    if (_received.empty() || !_user) {
        auto *none = new QLabel(AppContext::intlOf(this).noDevicesYet());
        none->setObjectName(QStringLiteral("devices:none"));
        none->setTextFormat(Qt::PlainText);
        none->setContentsMargins(16, 16, 16, 16);
        rows->addWidget(none);
        return;
    }
    QList<QWidget *> widgets;
    const QString own = _user->currentDevice().publicId;
    for (const TrustedDevice &device : _user->devices().list())
        widgets.append(deviceRow(device, device.publicId == own));
    DividerBetweenExtension::withDividerBetween(rows, widgets);
}

DeviceList::DeviceList(User &user, QWidget *parent) : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("devices:loader"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *loading = new LoadingIndicator(AppContext::intlOf(this).loadingDevices());
    loading->setObjectName(QStringLiteral("devices:loading"));
    setContent(loading);
    detached(this, load(), QStringLiteral("list trusted devices"));
}

void DeviceList::setContent(QWidget *content) {
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    layout()->addWidget(content);
    // The rows come with the core library's answer, after the controls
    // below them: Tab still reads them first.
    TabOrder::placeInLayoutOrder(content);
}

QCoro::Task<void> DeviceList::load() {
    QPointer<DeviceList> self(this);
    std::exception_ptr failure;
    std::vector<TrustedDevice> devices;
    try {
        QFuture<std::vector<TrustedDevice>> listing = _user->account().listTrustedDevices();
        devices = co_await listing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !_user)
        co_return;
    if (failure) {
        auto *error = new AsyncSnapshotError(failure);
        error->setObjectName(QStringLiteral("devices:error"));
        setContent(error);
        co_return;
    }
    // A copy made from a backup archive is none of the account's devices
    // until one of them pairs it: the devices it holds are the archive's,
    // not its own membership. Asked of no server, the report reads only this
    // device. A device that cannot answer it (a revoked one) shows its list.
    bool unpaired = false;
    try {
        QFuture<StatusReport> reading = _user->account().statusReport(std::vector<Origin>{});
        const StatusReport report = co_await reading;
        unpaired = report.unpaired;
    } catch (...) {
    }
    if (!self || !_user)
        co_return;
    // The devices read now replace those read at sign-in: a device that
    // another one of the account brought in since is listed, and its page
    // finds it.
    _user->devices().setList(devices);
    if (unpaired) {
        auto *notice = new Alert(AppContext::intlOf(this).deviceNotPaired(), AlertKind::info);
        notice->setObjectName(QStringLiteral("devices:unpaired"));
        setContent(notice);
        co_return;
    }
    setContent(new TrustedDevicesList(*_user, std::move(devices)));
}

AccountManageDevices::AccountManageDevices(User &user, QWidget *parent)
    : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("AccountManageDevices"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new DeviceList(user));
    _controls = new QWidget;
    auto *controls = new QHBoxLayout(_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(16);
    column->addWidget(_controls);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The route gives the page its margin.
    layout->addWidget(inner);
    layout->addStretch(1);
    connect(&user.servers(), &Notifier::changed, this, &AccountManageDevices::rebuildControls);
    rebuildControls();
}

void AccountManageDevices::rebuildControls() {
    auto *controls = static_cast<QHBoxLayout *>(_controls->layout());
    clearLayout(controls);
    if (!_user)
        return;
    const AppLocalizations &t = AppContext::intlOf(this);
    if (_user->servers().list().empty()) {
        auto *inner = new QWidget;
        auto *row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        auto *text = new QLabel(t.beforeCreateServer());
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        auto *manage = new QPushButton(t.deviceManageServers());
        manage->setObjectName(QStringLiteral("devices:manage-servers"));
        manage->setFlat(true);
        connect(manage, &QPushButton::clicked, manage,
                [] { AppContext::go(AccountServersRoute().uri().toString()); });
        row->addWidget(manage, 0, Qt::AlignVCenter);
        auto *alert = new Alert(inner, AlertKind::info);
        alert->setObjectName(QStringLiteral("devices:before-create-server"));
        controls->addWidget(alert, 1);
        return;
    }
    controls->addStretch(1);
    auto *connectButton = new QPushButton(t.connectDevice());
    connectButton->setObjectName(QStringLiteral("device:enroll"));
    connectButton->setProperty(ThemeStyleSheet::variantProperty, ThemeStyleSheet::outlined);
    connectButton->setToolTip(t.connectDeviceTooltip());
    connect(connectButton, &QPushButton::clicked, this,
            [this] { detached(this, openPairOfferDialog(), QStringLiteral("connect a device")); });
    controls->addWidget(connectButton);
}
