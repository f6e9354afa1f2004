#pragma once

#include <QPushButton>

#include <functional>

class QGraphicsOpacityEffect;

// The outlined button of form and dialog actions. Without a handler it is
// inert and drawn at half opacity.
class FixedOutlinedButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr qreal inertOpacity = 0.5;

    FixedOutlinedButton(const QString &text, std::function<void()> onPressed,
                        QWidget *parent = nullptr);

    bool isLive() const { return _live; }
    // The opacity the whole button is drawn at.
    qreal drawnOpacity() const;

private:
    bool _live;
    QGraphicsOpacityEffect *_opacity = nullptr;
};
