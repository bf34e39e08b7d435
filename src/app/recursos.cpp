#include "app/recursos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString directorioPrograma() { return QCoreApplication::applicationDirPath(); }

QString resolver_ruta(const QString& relativa) {
    const QDir programa(directorioPrograma());
    if (QFileInfo(programa.filePath("VentanaPrincipal.ui")).isFile()) return programa.absoluteFilePath(relativa);
    return QDir::current().absoluteFilePath(relativa);
}
