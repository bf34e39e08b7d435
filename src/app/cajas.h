#pragma once
// The program's message boxes: the window's dark style on every one, and one place that shows them, which tests
// replace (a modal box waits for a person, and under the offscreen platform for ever).

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

// The style sheet every box takes: the window's colours, text and buttons.
extern const char* const kEstiloCajas;

// Shows a box modally and returns once it is answered.
using MostrarCaja = std::function<void(QMessageBox&)>;
// Replaces the way boxes are shown (tests answer them here); an empty function restores exec().
void fijarMostrarCaja(MostrarCaja mostrar);

// An information or warning box of the program, styled: title "Trazavuelo", the text, the informative text, a
// single OK button. Returns once it is answered.
void mostrarCaja(QWidget* padre, QMessageBox::Icon icono, const QString& texto, const QString& informativo);
