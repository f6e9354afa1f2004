#pragma once

#include "dialogs/DeviceType.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class PairAcceptFlow;
class QPushButton;
class QVBoxLayout;

// Joins an account that another device offers: the kind of that device,
// then its pairing link (a desktop, TextFlow) or a server's URL (a mobile,
// InvertedFlow), then the running accept. The button reads "Next" and goes
// away once the accept runs, leaving Cancel; Enter in a URL field does what
// it does. Closing the dialog stops the accept.
class PairAcceptDialog : public QWidget {
    Q_OBJECT
public:
    explicit PairAcceptDialog(QWidget *parent = nullptr);

    QPushButton *submitButton() const { return _submit; }
    PairAcceptFlow *flow() const;
    DeviceType selectedType() const { return _type; }

protected:
    // Escape leaves the dialog as Cancel does, the code on screen or not.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void press();
    void rebuild();
    void refreshLabel();

    DeviceType _type = DeviceType::Mobile;
    bool _typeConfirmed = false;
    bool _linkAccepted = false;
    bool _serverAccepted = false;
    QVBoxLayout *_column;
    QPointer<QWidget> _content;
    QPointer<PairAcceptFlow> _flow;
    QPushButton *_submit;
};

// Opens the dialog ("pair-accept"); no account needs to be signed in.
// Answers when it closes.
QCoro::Task<void> openPairAcceptDialog();
