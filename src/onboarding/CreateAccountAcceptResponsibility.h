#pragma once

#include <QWidget>

class AppModel;
class LabeledSwitch;
class QPushButton;

// Step 1 of account creation: what the person takes on, the legal links and
// the acknowledgement switch, which enables Next. Coming back with the
// acknowledgement already given starts with the switch on.
class CreateAccountAcceptResponsibility : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t oneGlyph = 0xE400;
    static constexpr char32_t twoGlyph = 0xE401;
    static constexpr char32_t threeGlyph = 0xE3FB;

    CreateAccountAcceptResponsibility(AppModel &model, bool accepted, QWidget *parent = nullptr);

    QPushButton *nextButton() const { return _next; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setAccepted(bool accepted);

    AppModel &_model;
    LabeledSwitch *_switch;
    QPushButton *_next;
    bool _accepted;
    bool _shownOnce = false;
};
