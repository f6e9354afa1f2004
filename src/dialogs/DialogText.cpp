#include "dialogs/DialogText.h"

#include "controls/Alert.h"

#include <QEvent>
#include <QFont>
#include <QLabel>

namespace {

// Wrapped text that keeps a little room on its end side. A line wraps at
// the label's width, and the last letter of a full line may draw a few
// pixels past its advance (an Arabic alef at the line's left end), where
// the label would cut it off at the edge of the dialog's content.
class DetailLabel : public QLabel {
public:
    static constexpr int endRoom = 4;

    explicit DetailLabel(const QString &text) : QLabel(text) { keepEndRoom(); }

protected:
    void changeEvent(QEvent *event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            keepEndRoom();
    }

private:
    // A widget's own margins are not mirrored with its direction.
    void keepEndRoom() {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        setContentsMargins(rtl ? endRoom : 0, 0, rtl ? 0 : endRoom, 0);
    }
};

} // namespace

QLabel *dialogTitle(const QString &text) {
    auto *title = new QLabel(text);
    title->setObjectName(QStringLiteral("dialog-title"));
    title->setTextFormat(Qt::PlainText);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    return title;
}

QLabel *dialogDetail(const QString &text) {
    auto *label = new DetailLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

Alert *dialogWarning(const QString &text) {
    auto *alert = new Alert(dialogDetail(text), AlertKind::warn);
    alert->setObjectName(QStringLiteral("confirm-notice"));
    return alert;
}
