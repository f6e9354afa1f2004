#include "dialogs/GenericAlertDialog.h"

#include "dialogs/AppDialog.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/StandardActions.h"

#include <QScrollArea>
#include <QVBoxLayout>

GenericAlertDialog::GenericAlertDialog(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("generic-alert"));
    setAttribute(Qt::WA_NoSystemBackground);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("alert:content"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setMinimumWidth(320);
    scroll->setMaximumWidth(640);
    const int wanted = content->sizeHint().width();
    scroll->setMinimumWidth(qBound(320, wanted, 640));
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 420));
    auto *dialog = new AppDialog(title, scroll, okAction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
}
