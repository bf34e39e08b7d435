#include "app/formulario.h"

#include <QString>
#include <QWidget>

// uic puts the form's class in namespace Ui, the name of the program's window class: only this unit sees it.
#include "ui_VentanaPrincipal.h"

QWidget* construirFormulario(QWidget* padre) {
    auto* raiz = new QWidget(padre);
    // The generated class only holds pointers to the widgets it creates under raiz; they live on without it.
    Ui::VentanaPrincipal formulario;
    formulario.setupUi(raiz);
    // uic sets text properties last (in retranslateUi), after the widgets took their style: the "rol" that the style
    // sheet's selectors read (panels, titles, figures) would count only once the sheet is applied again.
    const QString hoja = raiz->styleSheet();
    raiz->setStyleSheet(QString());
    raiz->setStyleSheet(hoja);
    return raiz;
}

Formulario formularioIncorporado() { return construirFormulario; }
