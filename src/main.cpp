#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolven Marrisca"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tolven Marrisca"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
