/*
 * Lists audit events with a type line and up to two smaller lines below it. The model turns the
 * records into display strings once, when it is built, and afterwards only hands them out by role.
 * The delegate reads those strings twice, in sizeHint() for the height and in paint() for the
 * drawing, and both must count the same lines. Raw lines travel through the same roles, with the
 * time and details left empty.
 */
#include "settings/logs/AuditLogList.h"

#include "controls/FocusRing.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "model/TextHelpers.h"

#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <stdexcept>

namespace {

constexpr int auditPadding = 8;

// Falls back to the text as it was recorded when formatDateTime rejects it, so one odd time does
// not stop the whole list from being built.
QString auditTime(const QString &time) {
    try {
        return formatDateTime(time);
    } catch (const std::invalid_argument &) {
        return time;
    }
}

// The type above the time and the details, in small details text.
class AuditRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height must match the steps of paint(). With a first line of 20 pixels, small lines of
    // 16 and both extra texts present, it is 16 + 20 + 2 * 18 = 72; with neither it is 36.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const int lines = 1 + (index.data(AuditLogModel::TimeRole).toString().isEmpty() ? 0 : 1) +
                          (index.data(AuditLogModel::DetailsRole).toString().isEmpty() ? 0 : 1);
        const int first = QFontMetrics(TextStyles::bodyMedium()).height();
        const int small = QFontMetrics(TextStyles::monoSmall()).height();
        return {option.rect.width(), 2 * auditPadding + first + (lines - 1) * (small + 2)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
        // The vertical inset is the same auditPadding that sizeHint() counts twice.
        const QRect area = option.rect.adjusted(16, auditPadding, -16, -auditPadding);
        // Leading is turned into left or right by the layout direction, since drawText is given
        // the resolved alignment.
        const Qt::Alignment align =
            QStyle::visualAlignment(option.direction, Qt::AlignLeading | Qt::AlignVCenter);
        int top = area.top();
        // Draws one line at the running top and moves it down by the font's height and a gap of 2,
        // the same gap sizeHint() adds for every small line. Text too wide for the row ends in an
        // ellipsis.
        const auto line = [&](const QString &text, const QFont &font, const QColor &color) {
            const QFontMetrics metrics(font);
            painter->setFont(font);
            painter->setPen(color);
            painter->drawText(QRect(area.left(), top, area.width(), metrics.height()), int(align),
                              metrics.elidedText(text, Qt::ElideRight, area.width()));
            top += metrics.height() + 2;
        };
        const QColor secondary = ThemeColors::current().textSecondary();
        line(index.data(Qt::DisplayRole).toString(), TextStyles::bodyMedium(),
             option.palette.color(QPalette::Text));
        for (const int role : {int(AuditLogModel::TimeRole), int(AuditLogModel::DetailsRole)}) {
            const QString text = index.data(role).toString();
            // An empty text takes no space, so the details move up when there is no time.
            if (!text.isEmpty())
                line(text, TextStyles::monoSmall(), secondary);
        }
        // Restored first, so that the focus ring does not start from the pen and font of the last
        // line.
        painter->restore();
        FocusRing::paintRowRing(painter, option);
    }
};

} // namespace

AuditLogModel::AuditLogModel(std::vector<AuditLogRecord> records, const AppLocalizations &texts,
                             QObject *parent)
    : QAbstractListModel(parent) {
    _rows.reserve(records.size());
    for (const AuditLogRecord &record : records) {
        if (record.isRaw) {
            // The raw line goes into the type field, which makes it the DisplayRole text and gives
            // a row one line high.
            _rows.push_back(Row{record.raw, QString(), QString(), true});
            continue;
        }
        _rows.push_back(Row{record.type, auditTime(record.time),
                            record.dataAsString(texts).value_or(QString()), false});
    }
}

int AuditLogModel::rowCount(const QModelIndex &parent) const {
    // A flat list: rows have no children, so a valid parent has a count of 0.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant AuditLogModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = _rows.at(std::size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return row.type;
    case TimeRole:
        return row.time;
    case DetailsRole:
        return row.details;
    case RawRole:
        return row.raw;
    default:
        return {};
    }
}

AuditLogList::AuditLogList(std::vector<AuditLogRecord> records, const AppLocalizations &texts,
                           QWidget *parent)
    : QListView(parent), _model(new AuditLogModel(std::move(records), texts, this)) {
    setObjectName(QStringLiteral("audit-logs:list"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    // A view does not take ownership of its delegate, hence the parent given here.
    setItemDelegate(new AuditRowDelegate(this));
    setModel(_model);
    FocusRing::ringRows(this);
}
