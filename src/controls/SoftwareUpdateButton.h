#pragma once

#include <QPushButton>

#include <functional>

// "Update now" with the update icon in a rounded button; a press runs onTap.
class SoftwareUpdateButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int radius = 6;

    explicit SoftwareUpdateButton(std::function<void()> onTap, QWidget *parent = nullptr);

    // Where the software-update dialog is opened from; the dialog registers
    // itself here, so the signed-out pages need not depend on it.
    using DialogOpener = std::function<void(QWidget *context)>;
    static void setDialogOpener(DialogOpener opener);
    static void openSoftwareUpdateDialog(QWidget *context);
};
