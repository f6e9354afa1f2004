#include "forms/LengthSliderFormCell.h"

#include "colors/TextStyles.h"
#include "forms/FormLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The slider whose filled part runs from the minimum to the thumb. The
// style sheet's sub-page is always the part left of the thumb, which is the
// maximum's side once the slider is mirrored right to left; there the
// add-page is the filled one.
class LengthSlider : public QSlider {
public:
    LengthSlider() : QSlider(Qt::Horizontal) { restyle(); }

protected:
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::LayoutDirectionChange)
            restyle();
        QSlider::changeEvent(event);
    }

private:
    void restyle() {
        const QString filled =
            isRightToLeft() ? QStringLiteral("add-page") : QStringLiteral("sub-page");
        setStyleSheet(QStringLiteral("QSlider::%1:horizontal { background: #1056CF; height: 4px; "
                                     "border-radius: 2px; }"
                                     " QSlider::handle:horizontal { background: #3970E9; width: "
                                     "16px; margin: -6px 0; border-radius: 8px; }")
                          .arg(filled));
    }
};

} // namespace

LengthSliderFormCell::LengthSliderFormCell(Options options, QWidget *parent)
    : BuilderFormCell(
          QStringLiteral("length"),
          [options](FormCell *) -> QWidget * {
              auto *body = new QWidget;
              auto *row = new QHBoxLayout(body);
              row->setContentsMargins(12, 0, 12, 12);
              QSlider *slider = new LengthSlider;
              slider->setObjectName(QStringLiteral("length-slider"));
              slider->setRange(options.min, maximum);
              slider->setSingleStep(1);
              slider->setPageStep(1);
              slider->setValue(std::clamp(options.value, options.min, maximum));
              auto *number = new QLabel(QString::number(slider->value()));
              number->setObjectName(QStringLiteral("length-value"));
              number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
              number->setFont(TextStyles::textFieldStyle(true));
              // Room for the longest value in the label's own font, so the
              // number never loses a digit or a pixel of one.
              number->setMinimumWidth(
                  QFontMetrics(number->font()).horizontalAdvance(QString::number(maximum)) +
                  number->contentsMargins().left() + number->contentsMargins().right() + 2);
              QPalette p = number->palette();
              p.setColor(QPalette::WindowText, QColor::fromRgba(0xFF3970E9));
              number->setPalette(p);
              row->addWidget(slider, 1);
              row->addWidget(number);
              QObject::connect(slider, &QSlider::valueChanged, number,
                               [number, onChanged = options.onChanged](int v) {
                                   number->setText(QString::number(v));
                                   if (onChanged)
                                       onChanged(v);
                               });
              QObject::connect(slider, &QSlider::sliderReleased, slider,
                               [slider, onChangeEnd = options.onChangeEnd] {
                                   if (onChangeEnd)
                                       onChangeEnd(slider->value());
                               });
              // Keys and clicks on the track end a change at once.
              QObject::connect(slider, &QSlider::actionTriggered, slider,
                               [slider, onChangeEnd = options.onChangeEnd](int action) {
                                   if (action != QAbstractSlider::SliderMove &&
                                       !slider->isSliderDown() && onChangeEnd)
                                       QMetaObject::invokeMethod(
                                           slider,
                                           [slider, onChangeEnd] { onChangeEnd(slider->value()); },
                                           Qt::QueuedConnection);
                               });
              return body;
          },
          options.label, CellDecoration(), parent) {}

QSlider *LengthSliderFormCell::slider() const {
    return findChild<QSlider *>(QStringLiteral("length-slider"));
}

QLabel *LengthSliderFormCell::valueLabel() const {
    return findChild<QLabel *>(QStringLiteral("length-value"));
}

void LengthSliderFormCell::setLength(int min, int value, const QString &label) {
    QSlider *bar = slider();
    {
        const QSignalBlocker quiet(bar);
        bar->setRange(min, maximum);
        bar->setValue(std::clamp(value, min, maximum));
    }
    valueLabel()->setText(QString::number(bar->value()));
    if (FormLabel *heading = formLabel())
        heading->label()->setText(label);
}
