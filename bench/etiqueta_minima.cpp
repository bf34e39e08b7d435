// The smallest Qt program that shows a window: one label, titled like the program's window. bench_arranque measures
// its peak memory under the same display as the program's, as the floor that Qt itself costs.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication aplicacion(argc, argv);
    QLabel etiqueta(QStringLiteral("Trazavuelo"));
    etiqueta.setWindowTitle(QStringLiteral("Trazavuelo"));
    etiqueta.show();
    return QApplication::exec();
}
