#include "web/en_aerolinea.h"

#include <QTemporaryDir>

#include "core/instalacion.h"
#include "core/variables.h"
#include "web/cliente.h"

void EnAerolinea::SetUp() {
    EnDirectorioTemporal::SetUp();
    iniciarCurl();
    aerolinea_ = std::make_unique<AerolineaSimulada>();
    Instalacion ajustes = instalacionPorDefecto();
    ajustes.servidor = aerolinea_->servidor();
    ajustes.esperaAerolinea = kEsperaMs;
    ajustes.esperaMetar = kEsperaMs;
    fijarInstalacion(ajustes);
    Cerrojo cerrojo(cerrojoEstado);
    variables.servidor = aerolinea_->servidor();
}

void EnAerolinea::esperaCorta() {
    Instalacion ajustes = instalacion();
    ajustes.esperaAerolinea = kEsperaCorta;
    ajustes.esperaMetar = kEsperaCorta;
    fijarInstalacion(ajustes);
}

void EnAerolinea::TearDown() {
    aerolinea_.reset();
    fijarInstalacion(instalacionPorDefecto());
    EnDirectorioTemporal::TearDown();
}

const CertificadosPrueba& EnAerolinea::certificados() {
    static QTemporaryDir carpeta;
    static const CertificadosPrueba hechos = crearCertificadosPrueba(carpeta.path().toStdString());
    return hechos;
}
