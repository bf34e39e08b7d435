#pragma once
// The window's side of the landing card on the page Toma: the picture of the last 50 ft, drawn by the program, the
// card saved as toma.png, and the button that writes the flight's track as GPX.

#include <QImage>
#include <QSize>
#include <QString>

#include "flight/aterrizaje.h"

class QLabel;
class QWidget;

// The picture of the landing: height (ft) and vertical speed (fpm) against time from the first contact (s), the
// contact and every later one marked, on the page's dark panel; tamano in device-independent pixels, escala the
// screen's device pixel ratio. A landing without contact gives an empty panel. Never fails.
QImage dibujarGraficoToma(const Aterrizaje& aterrizaje, const QSize& tamano, qreal escala);

// Shows the landing's picture in the label, at the label's size.
void ponerGraficoToma(QLabel* etiqueta, const Aterrizaje& aterrizaje);

// Saves a picture of the widget, as drawn, to ruta (PNG, replaced whole) once the changes just handed to it are
// laid out. A file that cannot be written is logged (trazavuelo.tarjeta) and otherwise ignored.
void guardarCaptura(QWidget* widget, const QString& ruta);

// The card's button: writes the flight's traza.gpx and says on aviso where it went, or that it could not.
void guardarGpxDesdeTarjeta(QLabel* aviso);
