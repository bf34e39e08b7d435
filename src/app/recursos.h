#pragma once
// Where the program finds its form and pictures.

#include <QString>

// The directory that holds the program (its form, Recursos/ and icons/ sit beside it when installed).
QString directorioPrograma();

// A resource path: relative to the program's directory when that is an installation with its own form,
// otherwise relative to the working directory; always absolute.
QString resolver_ruta(const QString& relativa);
