/*
 * Stacks a name label over a muted version label. The name is set once in the constructor, while
 * the version text depends on the catalogue looked up for this widget, so it is set again after
 * each change of parent.
 */
#include "controls/AppInfo.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "model/build/AppVersion.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

AppInfo::AppInfo(bool centered, const std::optional<QString> &name, QWidget *parent)
    : QWidget(parent), _name(new QLabel(appNameVersion(name), this)), _version(new QLabel(this)) {
    _name->setObjectName(QStringLiteral("name"));
    _name->setTextFormat(Qt::PlainText);
    _name->setFont(TextStyles::bodyMedium());
    _version->setObjectName(QStringLiteral("version"));
    _version->setTextFormat(Qt::PlainText);
    _version->setFont(TextStyles::monoSmall());
    // This is a copy, so the new colour takes effect only once the palette is set back on the
    // label.
    QPalette p = _version->palette();
    p.setColor(QPalette::WindowText,
               QColor::fromRgba(ThemeColors::current().isDarkTheme() ? 0xFF71768B : 0xFFA5AAC1));
    _version->setPalette(p);

    // AlignLeading follows the layout direction: in a right-to-left window both lines start at the
    // right.
    const Qt::Alignment align = centered ? Qt::AlignHCenter : Qt::AlignLeading;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->setAlignment(Qt::AlignCenter);
    column->addWidget(_name, 0, align);
    column->addWidget(_version, 0, align);
    retranslate();
}

void AppInfo::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // The event arrives once the new parent is in place, so the catalogue lookup already starts
    // from there.
    if (event->type() == QEvent::ParentChange)
        retranslate();
}

void AppInfo::retranslate() {
    _version->setText(appVersion(controlCatalogue(this)));
}
