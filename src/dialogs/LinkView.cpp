#include "dialogs/LinkView.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/SelectedServer.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>
#include <QVBoxLayout>

LinkView::LinkView(const QString &serverUrl, const QString &pairingUrl, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("link-view"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *copy = new QLabel(controlCatalogue(parent).connectCopyUrl());
    copy->setTextFormat(Qt::PlainText);
    copy->setWordWrap(true);
    column->addWidget(copy);
    column->addWidget(new SelectedServer(Origin{serverUrl, serverUrl}, pairingUrl, this));
}
