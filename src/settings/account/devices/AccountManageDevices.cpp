#include "settings/account/devices/AccountManageDevices.h"

#include "colors/ThemeStyleSheet.h"
#include "controls/Alert.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/BorderBox.h"
#include "controls/KeyedRows.h"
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
#include "navigation/PageStack.h"
#include "settings/PageSetting.h"
#include "settings/account/devices/DeviceTexts.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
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

// A device row and what it shows, which the list compares to keep a row
// that did not change.
KeyedRows::Row deviceRow(const TrustedDevice &device, bool current) {
    QJsonObject description;
    try {
        description = FullDeviceInfo::fromJson(device.deviceInfo).data();
    } catch (const std::invalid_argument &) {
        // Shown by its public id, with the generic device icon.
    }
    const DeviceTexts texts = DeviceTexts::of(FullDeviceInfo(description), device.publicId);
    const char32_t icon = DeviceIcon::codePointFor(description);
    const QString look = QStringList{texts.title, texts.subtitle.value_or(QString()),
                                     QString::number(uint(icon)), QString::number(int(current))}
                             .join(QChar(0));
    return {device.publicId, look, [texts, icon, id = device.publicId, current] {
                return static_cast<QWidget *>(new DeviceRow(texts, icon, id, current));
            }};
}

QJsonObject descriptionOf(const TrustedDevice &device) {
    try {
        return FullDeviceInfo::fromJson(device.deviceInfo).data();
    } catch (const std::invalid_argument &) {
        return {}; // named by its public id, with the generic device icon
    }
}

DeviceTexts textsOf(const TrustedDevice &device) {
    return DeviceTexts::of(FullDeviceInfo(descriptionOf(device)), device.publicId);
}

// A revoked device's row: its name, and in plain words the devices that
// revoked it. It opens nothing: a revoked device has no page of its own.
KeyedRows::Row revokedRow(const RevokedDevice &revoked, const AppLocalizations &texts) {
    QStringList by;
    for (const TrustedDevice &revoker : revoked.revokedBy)
        by << textsOf(revoker).title;
    const QString title = textsOf(revoked.device).title;
    const QString said = by.isEmpty()
                             ? texts.deviceRevoked()
                             : texts.deviceRevokedByDevices(QLocale().createSeparatedList(by));
    const QString id = revoked.device.publicId;
    const char32_t icon = DeviceIcon::codePointFor(descriptionOf(revoked.device));
    return {QStringLiteral("revoked:") + id, QStringList{title, said}.join(QChar(0)),
            [title, said, id, icon] {
                auto *row = new ActionSetting(
                    ActionSetting::Options{.title = title, .leading = icon, .subTitle = said});
                row->setObjectName(QStringLiteral("device:revoked:") + id);
                return static_cast<QWidget *>(row);
            }};
}

} // namespace

TrustedDevicesList::TrustedDevicesList(User &user, std::vector<TrustedDevice> received,
                                       QWidget *parent)
    : QWidget(parent), _user(&user), _received(std::move(received)) {
    setObjectName(QStringLiteral("devices:list"));
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _none = new QLabel(AppContext::intlOf(this).noDevicesYet());
    _none->setObjectName(QStringLiteral("devices:none"));
    _none->setTextFormat(Qt::PlainText);
    _none->setContentsMargins(16, 16, 16, 16);
    column->addWidget(_none);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(list);
    _rows = std::make_unique<KeyedRows>(list, rows);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BorderBox(box));
    // A pairing or a revocation changes the rows in place: the row with the
    // focus keeps it, and new rows read before the controls below.
    connect(&user.devices(), &Notifier::changed, this, &TrustedDevicesList::update);
    update();
}

TrustedDevicesList::~TrustedDevicesList() = default;

void TrustedDevicesList::update() {
    QList<KeyedRows::Row> rows;
    if (!_received.empty() && _user) {
        const QString own = _user->currentDevice().publicId;
        for (const TrustedDevice &device : _user->devices().list())
            rows << deviceRow(device, device.publicId == own);
        const AppLocalizations &texts = AppContext::intlOf(this);
        for (const RevokedDevice &revoked : _user->devices().revoked())
            rows << revokedRow(revoked, texts);
    }
    _rows->setRows(rows);
    _none->setVisible(_received.empty() || !_user);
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
    const bool waiting = PageStack::waitsForContent(this, _content);
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    layout()->addWidget(content);
    // The rows come with the core library's answer, after the controls
    // below them: Tab still reads them first.
    TabOrder::placeInLayoutOrder(content);
    if (waiting)
        PageStack::focusContentWhenShown(content);
}

QCoro::Task<void> DeviceList::load() {
    QPointer<DeviceList> self(this);
    std::exception_ptr failure;
    // The devices read now replace those read at sign-in: a device that
    // another one of the account brought in since is listed, and its page
    // finds it. The revoked devices are read with them, here and whenever
    // the list is read again.
    try {
        QCoro::Task<void> listing = _user->listDevices();
        co_await listing;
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
    if (unpaired) {
        auto *notice = new Alert(AppContext::intlOf(this).deviceNotPaired(), AlertKind::info);
        notice->setObjectName(QStringLiteral("devices:unpaired"));
        setContent(notice);
        co_return;
    }
    setContent(new TrustedDevicesList(*_user, _user->devices().list()));
}

AccountManageDevices::AccountManageDevices(User &user, QWidget *parent)
    : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("AccountManageDevices"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new DeviceList(user));
    auto *buttons = new QWidget;
    auto *controls = new QHBoxLayout(buttons);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(16);
    column->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The route gives the page its margin.
    layout->addWidget(inner);
    layout->addStretch(1);
    const AppLocalizations &t = AppContext::intlOf(this);
    // Both states are built once and shown by the servers the account has,
    // so that a control with the focus keeps it when they change.
    auto *notice = new QWidget;
    auto *row = new QHBoxLayout(notice);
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
    _noServer = new Alert(notice, AlertKind::info);
    _noServer->setObjectName(QStringLiteral("devices:before-create-server"));
    controls->addWidget(_noServer, 1);
    auto *connectButton = new QPushButton(t.connectDevice());
    connectButton->setObjectName(QStringLiteral("device:enroll"));
    connectButton->setProperty(ThemeStyleSheet::variantProperty, ThemeStyleSheet::outlined);
    connectButton->setToolTip(t.connectDeviceTooltip());
    connect(connectButton, &QPushButton::clicked, this,
            [this] { detached(this, openPairOfferDialog(), QStringLiteral("connect a device")); });
    _connect = connectButton;
    controls->addWidget(_connect, 0, Qt::AlignRight);
    connect(&user.servers(), &Notifier::changed, this, &AccountManageDevices::showControls);
    showControls();
}

void AccountManageDevices::showControls() {
    const bool servers = _user && !_user->servers().list().empty();
    _noServer->setVisible(!servers);
    _connect->setVisible(servers);
}
