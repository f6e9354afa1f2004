/*
 * Builds the mark and name for one server's result, all in the constructor. Nothing is updated
 * later, so a new answer needs a new display; glyph, colour and tooltip follow from
 * result.hasError().
 */
#include "controls/ServerCheckDisplay.h"

#include "controls/PlainToolTip.h"

#include "controls/StartAlignment.h"

#include "icons/GlyphIcon.h"
#include "model/ServerUrl.h"
#include "model/errors/ExceptionMessage.h"

#include <QHBoxLayout>
#include <QLabel>

ServerCheckDisplay::ServerCheckDisplay(const Origin &origin, const Result<SyncStatus> &result,
                                       QWidget *parent)
    : QWidget(parent), _mark(new GlyphIcon(result.hasError() ? errorGlyph : okGlyph, this)),
      _name(new QLabel(serverUrlWithoutPassword(origin.name), this)) {
    _mark->setObjectName(QStringLiteral("mark"));
    _mark->setColor(QColor::fromRgba(result.hasError() ? errorColor : okColor));
    _name->setObjectName(QStringLiteral("name"));
    // Keeps markup in a server's name from being rendered.
    _name->setTextFormat(Qt::PlainText);
    _name->setWordWrap(true);
    StartAlignment::apply(_name);
    // The failure's sentence is there for whoever points at the mark.
    if (result.hasError())
        _mark->setToolTip(plainToolTip(getExceptionMessage(result.error())));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(_mark);
    row->addWidget(_name, 1);
}
