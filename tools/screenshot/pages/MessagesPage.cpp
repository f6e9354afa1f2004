// The system messages list (three messages, one opened) above the transfers
// page with a row in each state, over the recording account fake.
#include "MessagesPage.h"

#include "Shot.h"
#include "UserTestSupport.h"

#include "controls/TransfersModel.h"
#include "controls/TransfersPage.h"
#include "dialogs/messages/SystemMessage.h"
#include "dialogs/messages/SystemMessages.h"
#include "model/MessageBuilder.h"
#include "model/UserScope.h"

#include <QVBoxLayout>

namespace {

SysMessage message(const QString &title, const QString &subtitle, const QString &content,
                   SysMessageLevel level, bool read) {
    SysMessage built;
    built.title = title;
    built.subTitle = subtitle;
    built.content = content;
    built.level = level;
    built.isRead = read;
    return built;
}

InflightNotification added(uint64_t id, TransferOperation operation, const QString &name) {
    return InflightNotification_TransferAdded{id, id, QStringLiteral("https://files.example.org"),
                                              name, std::move(operation)};
}

QCoro::Task<void> takeMessages(Shot &shot) {
    usertest::UserFixture fixture;
    User &user = fixture.user();
    const QString syncKey =
        MessageBuilder::syncErrorKey(QStringLiteral("https://sync.example.org"));
    user.messages().systemMessages().setMessages(
        {{MessageBuilder::softwareUpdateKey,
          message(QStringLiteral("New app release"), QStringLiteral("1.4.0"),
                  QStringLiteral("A new version of the app is ready to download and install."),
                  SysMessageLevel::info, true)},
         {syncKey,
          message(QStringLiteral("Sync failed"), QStringLiteral("https://sync.example.org"),
                  QStringLiteral("Connection refused"), SysMessageLevel::error, false)},
         {QStringLiteral("urn:tvm:note"),
          message(QStringLiteral("Storage almost full on the server, some files may not upload"),
                  QStringLiteral("https://files.example.org"), QStringLiteral("Free some space."),
                  SysMessageLevel::warn, false)}});
    MessageManager &messages = user.messages();
    messages.onFileTransferEvent(
        added(1, TransferOperation_Download{}, QStringLiteral("done.pdf")));
    messages.onFileTransferEvent(added(2, TransferOperation_Upload{}, QStringLiteral("gone.png")));
    messages.onFileTransferEvent(
        added(3, TransferOperation_Download{}, QStringLiteral("slow.mov")));
    messages.onFileTransferEvent(added(4, TransferOperation_Upload{}, QStringLiteral("photo.jpg")));
    messages.onFileTransferEvent(
        added(5, TransferOperation_Download{}, QStringLiteral("contract.pdf")));
    messages.onFileTransferEvent(added(6, TransferOperation_Delete{}, QStringLiteral("old.txt")));
    messages.onFileTransferEvent(
        added(7, TransferOperation_Download{}, QStringLiteral("later.zip")));

    SystemMessage *opened = nullptr;
    QWidget *window = shot.showWindow(
        [&](QWidget *) {
            auto *userScope = new UserScope(&user);
            auto *column = new QWidget;
            auto *inner = new QVBoxLayout(column);
            inner->setContentsMargins(0, 0, 0, 0);
            auto *systemMessages = new SystemMessages(user);
            inner->addWidget(systemMessages);
            auto *page = new TransfersPage(user, fixture.lists);
            page->setMinimumHeight(8 * 65);
            inner->addWidget(page, 1);
            userScope->setChild(column);
            opened = column->findChild<SystemMessage *>(QStringLiteral("system-message:") +
                                                        MessageBuilder::softwareUpdateKey);
            return userScope;
        },
        880);
    if (opened)
        opened->tap();
    // Rows follow only what arrives while they are shown.
    messages.onFileTransferEvent(InflightNotification_TransferDone{1, 1});
    messages.onFileTransferEvent(InflightNotification_TransferError{
        2, 2, TransferError_Canceled{CancelReason::userCanceled}});
    messages.onFileTransferEvent(InflightNotification_TransferRetry{3, 3, 2, 5});
    messages.onFileTransferEvent(InflightNotification_TransferUpdate{4, 4, 1'200'000, 3'400'000});
    messages.onFileTransferEvent(InflightNotification_TransferUpdate{5, 5, 512, 1024});
    messages.onFileTransferEvent(InflightNotification_TransferUpdate{6, 6, 1, 3});

    co_await Shot::settle(800);
    shot.finish(window);
}

} // namespace

Page messagesPage() {
    return {"messages",
            "the system messages over the transfers page with a row in each state",
            {},
            takeMessages};
}
