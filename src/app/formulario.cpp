#include "app/formulario.h"

#include <QWidget>

// uic puts the form's class in namespace Ui, the name of the program's window class: only this unit sees it.
#include "ui_VentanaPrincipal.h"

QWidget* construirFormulario(QWidget* padre) {
    auto* raiz = new QWidget(padre);
    // The generated class only holds pointers to the widgets it creates under raiz; they live on without it.
    Ui::VentanaPrincipal formulario;
    formulario.setupUi(raiz);
    return raiz;
}

Formulario formularioIncorporado() { return construirFormulario; }
