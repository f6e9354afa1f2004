#pragma once

#include <QLabel>

// The title of an account-creation step, in the large title size.
class SignupStepTitle : public QLabel {
    Q_OBJECT
public:
    static constexpr int pixelSize = 22;

    explicit SignupStepTitle(const QString &text, QWidget *parent = nullptr);
};
