/*
 * Puts a flow in a centred, scrolling column under an app bar. The flow must not be null, and its
 * size limits are set here, not by the flow.
 */
#include "settings/danger_zone/DangerZoneDialog.h"

#include "controls/DialogAppBar.h"
#include "dialogs/FullScreenScaffold.h"
#include "settings/danger_zone/DangerZoneFlow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

DangerZoneDialog::DangerZoneDialog(const QString &routeName, const QString &title,
                                   DangerZoneFlow *flow, QWidget *parent)
    : QWidget(parent), _flow(flow) {
    setObjectName(routeName + QStringLiteral("-dialog"));
    auto *heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    auto *appBar = new DialogAppBar(heading);

    flow->setMinimumWidth(minimumColumn);
    flow->setMaximumWidth(maximumColumn);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("danger-zone:page"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(16, 16, 16, 16);
    row->addStretch(1);
    // The flow's stretch of 100 against 1 on each side lets it take nearly all the width until it
    // reaches its maximum. In a page 1000 wide, 968 remain inside the margins: 640 for the flow
    // and 164 on each side.
    row->addWidget(flow, 100, Qt::AlignTop);
    row->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);

    _scaffold = new FullScreenScaffold(scroll, appBar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scaffold);
    // Comes last so that the flow is already inside the page when it is refreshed.
    flow->refresh();
}
