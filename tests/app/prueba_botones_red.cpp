// The window's buttons that talk to the network: the METARs and the cruise level change.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include "aerolinea/aerolinea_simulada.h"
#include "app/ui.h"
#include "comun/entorno.h"
#include "core/instalacion.h"
#include "core/variables.h"
#include "web/cliente.h"
#include "web/metar.h"

namespace {

using namespace std::chrono_literals;

const CertificadosPrueba& certificados() {
    static QTemporaryDir carpeta;
    static const CertificadosPrueba hechos = crearCertificadosPrueba(carpeta.path().toStdString());
    return hechos;
}

class BotonesRed : public EnDirectorioTemporal {
protected:
    void SetUp() override {
        EnDirectorioTemporal::SetUp();
        iniciarCurl();
        aerolinea_ = std::make_unique<AerolineaSimulada>();
        aerolinea_->iniciarHttps(certificados().certificado, certificados().clave);
        Instalacion ajustes = instalacionPorDefecto();
        ajustes.servidor = aerolinea_->servidor();
        ajustes.servicioMetar = aerolinea_->servicioHttps();
        ajustes.ca = certificados().ca;
        ajustes.esperaMetar = 3s;
        ajustes.esperaAerolinea = 3s;
        fijarInstalacion(ajustes);
        Cerrojo cerrojo(cerrojoEstado);
        variables.servidor = aerolinea_->servidor();
        variables.identificado = variables.Simulador = true;
        variables.reservasID = "4711";
        variables.altitud = 24000;
        variables.origen = "LEMD";
        variables.destino = "LEVC";
        variables.alternativo = "LEAL";
    }
    void TearDown() override {
        ui_.reset();
        aerolinea_.reset();
        fijarInstalacion(instalacionPorDefecto());
        EnDirectorioTemporal::TearDown();
    }
    Ui& ui() {
        if (!ui_) ui_ = std::make_unique<Ui>(TRAZAVUELO_FORMULARIO, nullptr, Arranque::SoloVentana);
        return *ui_;
    }
    QString caja(const char* nombre) { return ui().widget<QTextEdit>(nombre)->toPlainText(); }
    // Waits for the condition while the window's event loop runs.
    static bool esperarVentana(const std::function<bool()>& condicion, std::chrono::milliseconds plazo = 10s) {
        return esperarHasta(
            [&] {
                QApplication::processEvents();
                return condicion();
            },
            plazo);
    }
    AerolineaSimulada& aerolinea() { return *aerolinea_; }

private:
    std::unique_ptr<AerolineaSimulada> aerolinea_;
    std::unique_ptr<Ui> ui_;
};

TEST_F(BotonesRed, TheMetarsArriveInOrderWhileTheWindowKeepsAnswering) {
    aerolinea().fijarFallo("metar.php?id=LEMD", Fallo::retraso(700ms));
    aerolinea().fijarFallo("metar.php?id=LEVC", Fallo::paginaError(503));
    std::vector<std::string> orden;
    for (const char* nombre : {"textEdit", "textEdit_2", "textEdit_3"})
        QObject::connect(ui().widget<QTextEdit>(nombre), &QTextEdit::textChanged,
                         [&orden, nombre] { orden.push_back(nombre); });
    int latidos = 0;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&latidos] { ++latidos; });
    latido.start(10);

    ui().widget<QPushButton>("btn_metar")->click();
    EXPECT_EQ(ui().paginaActual(), "Metar");
    ASSERT_TRUE(esperarVentana([&] { return orden.size() >= 3; }));
    // The window went on serving its events while the slow service answered.
    EXPECT_GE(latidos, 20);
    EXPECT_EQ(orden, (std::vector<std::string>{"textEdit", "textEdit_2", "textEdit_3"}));
    EXPECT_TRUE(caja("textEdit").startsWith("LEMD"));
    EXPECT_EQ(caja("textEdit_2"), kMetarNoDisponible);
    EXPECT_TRUE(caja("textEdit_3").startsWith("LEAL"));
    EXPECT_EQ(aerolinea().peticiones("metar.php").size(), 3u);
}

TEST_F(BotonesRed, AMetarServiceWhoseCertificateDoesNotVerifyShowsNothingOfItsReply) {
    aerolinea().iniciarHttps(certificados().autofirmado, certificados().claveAutofirmada);
    Instalacion ajustes = instalacion();
    ajustes.servicioMetar = aerolinea().servicioHttps();
    fijarInstalacion(ajustes);
    ui().widget<QPushButton>("btn_metar")->click();
    ASSERT_TRUE(esperarVentana([&] { return caja("textEdit_3") == kMetarNoDisponible; }));
    EXPECT_EQ(caja("textEdit"), kMetarNoDisponible);
    EXPECT_EQ(caja("textEdit_2"), kMetarNoDisponible);
}

TEST_F(BotonesRed, ATypedCruiseLevelThatIsNotANumberSendsNothingAndStaysOnThePage) {
    ui().mostrarPagina("Crucero");
    for (const char* texto : {"FL350", ""}) {
        ui().widget<QLineEdit>("LE_crucero")->setText(texto);
        ui().widget<QPushButton>("btn_cambiar_crucero")->click();
        EXPECT_EQ(ui().paginaActual(), "Crucero") << texto;
    }
    EXPECT_TRUE(aerolinea().peticiones().empty());
    ui().widget<QLineEdit>("LE_crucero")->setText("34000");
    ui().widget<QPushButton>("btn_cambiar_crucero")->click();
    EXPECT_EQ(ui().paginaActual(), "Inicio");
    ASSERT_EQ(aerolinea().peticiones("CambiarCrucero.php").size(), 1u);
    EXPECT_EQ(aerolinea().peticiones("CambiarCrucero.php")[0].consulta, "reservasID=4711&altitud=34000");
    Cerrojo cerrojo(cerrojoEstado);
    EXPECT_EQ(variables.altitud, 34000);
}

}  // namespace
