/*
 * Draws the strip that explains which event is on view: an icon, a wrapping text, and the
 * shortened commit above the time. The constructor lays these out once, and paintEvent adds a line
 * along the bottom edge.
 */
#include "settings/dialogs/TimeTravelNotice.h"

#include "colors/ThemeColors.h"
#include "controls/DetailsText.h"
#include "icons/GlyphIcon.h"
#include "model/TextHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr char32_t historyGlyph = 59534;

// A time that cannot be parsed is shown as it came, so a malformed event does not throw out of the
// constructor.
QString eventTime(const QString &time) {
    try {
        return formatDateTime(time);
    } catch (const std::invalid_argument &) {
        return time;
    }
}

} // namespace

TimeTravelNotice::TimeTravelNotice(const EventLogData &event, const QString &text, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("time-travel:notice"));
    auto *icon = new GlyphIcon(historyGlyph);
    icon->setColor(QColor::fromRgba(0xFF71768B));
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("time-travel:notice-text"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto *commit = new DetailsText(abbreviateAddress(event.commit));
    commit->setObjectName(QStringLiteral("time-travel:commit"));
    auto *time = new DetailsText(eventTime(event.time));
    time->setObjectName(QStringLiteral("time-travel:time"));
    auto *details = new QVBoxLayout;
    details->setSpacing(2);
    details->addWidget(commit);
    details->addWidget(time);
    auto *row = new QHBoxLayout(this);
    // The bottom margin is 16 plus the 2 pixels of the painted line, which keeps the content clear
    // of it.
    row->setContentsMargins(16, 16, 16, 18);
    row->setSpacing(16);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    row->addLayout(details);
}

void TimeTravelNotice::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // At a height of 60 this fills rows 58 and 59. The colour is read at each paint, so a repaint
    // picks up a changed theme.
    painter.fillRect(QRect(0, height() - 2, width(), 2), ThemeColors::current().borderColor());
}
