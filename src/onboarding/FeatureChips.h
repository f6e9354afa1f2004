#pragma once

#include <QList>
#include <QWidget>

#include <utility>

// Features shown as chips that do nothing when pressed: two columns, 8 apart
// inside a column, set side by side 16 apart, or one under the other (8
// apart) when the width runs out.
class FeatureChips : public QWidget {
    Q_OBJECT
public:
    // An icon and a name.
    using Feature = std::pair<char32_t, QString>;

    static constexpr int chipMinWidth = 200;

    FeatureChips(const QList<Feature> &first, const QList<Feature> &second,
                 QWidget *parent = nullptr);
};
