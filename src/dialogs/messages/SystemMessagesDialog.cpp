/*
 * Frames the messages panel as a page, taking both the title and the app bar's button from the
 * panel and closing the route when the panel asks.
 */
#include "dialogs/messages/SystemMessagesDialog.h"

#include "controls/DialogAppBar.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/messages/SystemMessagesPanel.h"
#include "navigation/DialogRoute.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SystemMessagesDialog::SystemMessagesDialog(User &user, QWidget *parent)
    : QWidget(parent), _panel(new SystemMessagesPanel(user)) {
    setObjectName(QStringLiteral("system-messages-dialog"));
    auto *title = new QLabel(_panel->title());
    title->setTextFormat(Qt::PlainText);
    // The button is shown in the app bar, while the panel still sets its text and handles its
    // clicks.
    auto *appBar = new DialogAppBar(title, {_panel->action()});
    connect(_panel, &SystemMessagesPanel::closeRequested, this,
            [this] { DialogRoute::closeFrom(this); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenScaffold(_panel, appBar));
}
