#pragma once
// The window's form, resources/VentanaPrincipal.ui, compiled in by uic: no form file to find and no loader at run
// time. Its widgets are found by their object names, as the window checks when it is built.

#include <functional>

class QWidget;

// Builds a form's widgets under a new widget, a child of padre, and returns that widget.
using Formulario = std::function<QWidget*(QWidget* padre)>;

// The program's own form, as the window and posicion-widget build it. Never fails.
QWidget* construirFormulario(QWidget* padre);

// construirFormulario as a Formulario: what the window is built from unless a test gives another.
Formulario formularioIncorporado();
