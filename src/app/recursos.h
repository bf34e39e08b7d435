#pragma once
// Where the program finds its pictures: compiled in (Qt resources), a picture overridden by a file of the same name
// under the working directory's Recursos/ or icons/.

#include <QIcon>
#include <QString>

// The directory that holds the program (instalacion.ini is looked up there after the working directory).
QString directorioPrograma();

// A picture's path ("Recursos/casa.png", "icons/hand.ico"): the file of that relative path under the working
// directory when there is one (absolute), otherwise the compiled-in picture (":/" + relativa). Never fails; a name
// that is neither gives a path that loads no picture.
QString resolver_ruta(const QString& relativa);

// The window's icon from an icon file of several pictures, those up to lado pixels only: the title bar and the task
// bar show no larger, and a 256-pixel picture kept for the window's life is a quarter of a MiB.
QIcon iconoVentana(const QString& ruta, int lado);
