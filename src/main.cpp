// Program start: the application object and the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("QIRA"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
