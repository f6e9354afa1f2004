#pragma once

#include "controls/InfoPair.h"

// An info pair whose whole area copies the value (not the shown text, when a
// shorter display value is given) without clearing it later: a click, or
// Space, Enter or Ctrl+C while it has the focus.
class InfoPairCopyable : public InfoPair {
    Q_OBJECT
public:
    static constexpr char32_t copyGlyph = 0xE14D;

    InfoPairCopyable(const QString &label, const QString &value,
                     const std::optional<QString> &displayValue = {}, QWidget *parent = nullptr);

    const QString &copiedValue() const { return _copied; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString _copied;
};
