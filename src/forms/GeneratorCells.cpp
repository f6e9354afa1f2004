#include "forms/GeneratorCells.h"

#include "colors/TextStyles.h"
#include "controls/ControlCatalogue.h"
#include "controls/DropDown.h"
#include "forms/PasswordQuality.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
CellDecoration firstCell(CellDecoration d) {
    d.first = true;
    return d;
}

// A drop-down that fills its row and reports picks without vetoing them.
DropDown *pickList(QList<DropDown::Item> items, QVariant value,
                   std::function<void(const QVariant &)> onPick) {
    DropDown::Options o;
    o.items = std::move(items);
    o.value = std::move(value);
    o.monospace = true;
    o.isExpanded = true;
    o.onChanged = [onPick](const QVariant &picked) -> QCoro::Task<std::optional<bool>> {
        onPick(picked);
        co_return true;
    };
    auto *drop = new DropDown(std::move(o));
    drop->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    drop->setMinimumContentsLength(8);
    return drop;
}
} // namespace

PassphraseTypeFormCell::PassphraseTypeFormCell(std::function<void(GeneratorType)> onChanged,
                                               GeneratorType value,
                                               CellDecoration cellDecoration, QWidget *parent)
    : BuilderFormCell(
          QStringLiteral("passphraseType"),
          [onChanged, value](FormCell *cell) -> QWidget * {
              QList<DropDown::Item> items;
              for (GeneratorType t : tvm::enumValues<GeneratorType>())
                  items.append({generatorTypeTitle(t, controlCatalogue(cell)), tvm::enumIndex(t),
                                QStringLiteral("generator-type-%1").arg(tvm::enumIndex(t))});
              auto *drop = pickList(items, tvm::enumIndex(value), [onChanged](const QVariant &v) {
                  if (auto t = tvm::enumFromIndex<GeneratorType>(v.toInt()); t && onChanged)
                      onChanged(*t);
              });
              drop->setObjectName(QStringLiteral("password-assistant:choose-type"));
              return drop;
          },
          std::nullopt, firstCell(cellDecoration), parent) {}

DropDown *PassphraseTypeFormCell::dropDown() const {
    return static_cast<DropDown *>(field());
}

PassphraseSuggestionFormCell::PassphraseSuggestionFormCell(
    std::function<void(const GeneratedPassword &)> onChanged, QList<GeneratedPassword> suggestions,
    GeneratedPassword value, std::optional<CellDecoration> cellDecoration, QWidget *parent)
    : BuilderFormCell(
          QStringLiteral("suggestion"),
          [onChanged, suggestions, value](FormCell *) -> QWidget * {
              QList<DropDown::Item> items;
              int selected = 0;
              for (int i = 0; i < suggestions.size(); ++i) {
                  items.append({suggestions[i].password, i, QStringLiteral("suggestion-%1").arg(i)});
                  if (suggestions[i] == value)
                      selected = i;
              }
              auto *drop = pickList(items, selected, [onChanged, suggestions](const QVariant &v) {
                  const int i = v.toInt();
                  if (i >= 0 && i < suggestions.size() && onChanged)
                      onChanged(suggestions[i]);
              });
              drop->setObjectName(QStringLiteral("password-assistant:suggestions"));
              return drop;
          },
          std::nullopt, cellDecoration.value_or(CellDecoration()), parent) {}

DropDown *PassphraseSuggestionFormCell::dropDown() const {
    return static_cast<DropDown *>(field());
}

LengthSliderFormCell::LengthSliderFormCell(Options options, QWidget *parent)
    : BuilderFormCell(
          QStringLiteral("length"),
          [options](FormCell *) -> QWidget * {
              auto *body = new QWidget;
              auto *row = new QHBoxLayout(body);
              row->setContentsMargins(12, 0, 12, 12);
              auto *slider = new QSlider(Qt::Horizontal);
              slider->setObjectName(QStringLiteral("length-slider"));
              slider->setRange(options.min, maximum);
              slider->setSingleStep(1);
              slider->setPageStep(1);
              slider->setValue(std::clamp(options.value, options.min, maximum));
              slider->setStyleSheet(QStringLiteral(
                  "QSlider::sub-page:horizontal { background: #1056CF; height: 4px; border-radius: 2px; }"
                  " QSlider::handle:horizontal { background: #3970E9; width: 16px; margin: -6px 0;"
                  " border-radius: 8px; }"));
              auto *number = new QLabel(QString::number(slider->value()));
              number->setObjectName(QStringLiteral("length-value"));
              number->setFixedWidth(25);
              number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
              number->setFont(TextStyles::textFieldStyle(true));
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
                                   if (action != QAbstractSlider::SliderMove && !slider->isSliderDown() &&
                                       onChangeEnd)
                                       QMetaObject::invokeMethod(slider, [slider, onChangeEnd] {
                                           onChangeEnd(slider->value());
                                       }, Qt::QueuedConnection);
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
