#include "app/cajas.h"

#include <mutex>
#include <utility>

#include <QLabel>

namespace {

std::mutex cerrojoCajas;
MostrarCaja mostrarActual;

}  // namespace

// The colours of resources/VentanaPrincipal.ui: a box is a window of its own and inherits nothing from the form.
const char* const kEstiloCajas =
    "QMessageBox { background-color: #0f1822; }\n"
    "QMessageBox QLabel { color: #e3ebf2; background-color: transparent; font-size: 10pt; }\n"
    "QMessageBox QPushButton { background-color: #1f3042; border: 1px solid #2f4a66; border-radius: 5px;"
    " padding: 6px 16px; color: #e3ebf2; min-width: 64px; }\n"
    "QMessageBox QPushButton:hover { background-color: #27405a; }\n"
    "QMessageBox QPushButton:pressed { background-color: #2f4f70; }\n"
    "QMessageBox QPushButton:focus { border-color: #4fc3f7; }\n";

void fijarMostrarCaja(MostrarCaja mostrar) {
    std::lock_guard<std::mutex> cerrojo(cerrojoCajas);
    mostrarActual = std::move(mostrar);
}

void mostrarCaja(QWidget* padre, QMessageBox::Icon icono, const QString& texto, const QString& informativo) {
    QMessageBox caja(padre);
    caja.setStyleSheet(QString::fromUtf8(kEstiloCajas));
    caja.setIcon(icono);
    caja.setWindowTitle(QStringLiteral("Trazavuelo"));
    caja.setText(texto);
    caja.setInformativeText(informativo);
    // Messages quote outside text: never let a box render it as rich text (setTextFormat reaches only the main text).
    caja.setTextFormat(Qt::PlainText);
    if (auto* etiqueta = caja.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        etiqueta->setTextFormat(Qt::PlainText);
    caja.setStandardButtons(QMessageBox::Ok);
    MostrarCaja mostrar;
    {
        std::lock_guard<std::mutex> cerrojo(cerrojoCajas);
        mostrar = mostrarActual;
    }
    if (mostrar)
        mostrar(caja);
    else
        caja.exec();
}
