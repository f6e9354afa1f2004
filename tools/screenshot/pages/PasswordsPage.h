#pragma once

class QWidget;

// The password assistant, the passphrase choice in both branches and the
// rotate-password form.
QWidget *passwordsPage(int width);
