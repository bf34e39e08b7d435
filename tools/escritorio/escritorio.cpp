#include "escritorio.h"

#include <stdexcept>
#include <string>
#include <thread>

#include <QDir>
#include <QRandomGenerator>

#include "core/numeros.h"

namespace {

using namespace std::chrono_literals;

constexpr int kPlazoOrdenMs = 10000;
constexpr int kPlazoFinMs = 5000;
constexpr auto kSondeoVentana = 10ms;

int numeroDe(const QString& geometria, const QString& clave) {
    for (const QString& linea : geometria.split('\n'))
        if (linea.startsWith(clave + "="))
            return static_cast<int>(leerEntero(linea.mid(clave.size() + 1).toStdString()));
    throw std::runtime_error("xdotool no da " + clave.toStdString());
}

}  // namespace

QString ejecutar(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno) {
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(programa, argumentos);
    if (!proceso.waitForFinished(kPlazoOrdenMs) || proceso.exitStatus() != QProcess::NormalExit ||
        proceso.exitCode() != 0)
        throw std::runtime_error((programa + " " + argumentos.join(' ') +
                                  " falló: " + QString::fromLocal8Bit(proceso.readAllStandardError()))
                                     .toStdString());
    return QString::fromLocal8Bit(proceso.readAllStandardOutput());
}

PantallaVirtual::PantallaVirtual() {
    if (!carpeta_.isValid()) throw std::runtime_error("no se puede crear un directorio temporal");
    autorizacion_ = QDir(carpeta_.path()).filePath("xauthority");
    const QString cookie = QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0') +
                           QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    entorno_ = QProcessEnvironment::systemEnvironment();
    // The server reads every entry of the file whatever its display; clients look theirs up by display.
    ejecutar("xauth", {"-f", autorizacion_, "add", ":0", ".", cookie}, entorno_);
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-dpi", "96", "-nolisten", "tcp", "-auth",
                         autorizacion_});
    if (!xvfb_.waitForStarted(kPlazoOrdenMs)) throw std::runtime_error("Xvfb no arranca");
    QString numero;
    while (!numero.contains('\n')) {
        if (!xvfb_.waitForReadyRead(kPlazoOrdenMs)) throw std::runtime_error("Xvfb no da su pantalla");
        numero += QString::fromLatin1(xvfb_.readAllStandardOutput());
    }
    pantalla_ = ":" + numero.trimmed();
    ejecutar("xauth", {"-f", autorizacion_, "add", pantalla_, ".", cookie}, entorno_);
    entorno_.insert("DISPLAY", pantalla_);
    entorno_.insert("XAUTHORITY", autorizacion_);
    entorno_.remove("QT_QPA_PLATFORM");
}

PantallaVirtual::~PantallaVirtual() {
    if (xvfb_.state() == QProcess::NotRunning) return;
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(kPlazoFinMs)) {
        xvfb_.kill();
        xvfb_.waitForFinished(kPlazoFinMs);
    }
}

QStringList ventanasTrazavuelo(const PantallaVirtual& x, qint64 pid) {
    QProcess busqueda;
    busqueda.setProcessEnvironment(x.entorno());
    busqueda.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Trazavuelo$"});
    busqueda.waitForFinished(kPlazoOrdenMs);
    return QString::fromLatin1(busqueda.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QString esperarOtraVentana(const PantallaVirtual& x, qint64 pid, const QString& principal,
                           std::chrono::milliseconds plazo) {
    const auto limite = std::chrono::steady_clock::now() + plazo;
    for (;;) {
        for (const QString& w : ventanasTrazavuelo(x, pid))
            if (w != principal) return w;
        if (std::chrono::steady_clock::now() >= limite) return QString();
        std::this_thread::sleep_for(kSondeoVentana);
    }
}

void pulsarIntro(const PantallaVirtual& x, const QString& ventana) {
    ejecutar("xdotool", {"windowfocus", "--sync", ventana}, x.entorno());
    ejecutar("xdotool", {"key", "--clearmodifiers", "Return"}, x.entorno());
}

void pulsarWidget(const PantallaVirtual& x, const QString& ventana, const QString& posicionWidget,
                  const QString& pagina, const QString& widget) {
    const QString geometria = ejecutar("xdotool", {"getwindowgeometry", "--shell", ventana}, x.entorno());
    // posicion-widget only lays the form out: it needs no display.
    QProcessEnvironment fuera = QProcessEnvironment::systemEnvironment();
    fuera.insert("QT_QPA_PLATFORM", "offscreen");
    const QStringList centro = ejecutar(posicionWidget,
                                        {QString::number(numeroDe(geometria, "WIDTH")),
                                         QString::number(numeroDe(geometria, "HEIGHT")), pagina, widget},
                                        fuera)
                                   .split(' ', Qt::SkipEmptyParts);
    if (centro.size() != 2) throw std::runtime_error("posicion-widget no da el centro de " + widget.toStdString());
    ejecutar("xdotool", {"mousemove", "--window", ventana, centro[0].trimmed(), centro[1].trimmed(), "click", "1"},
             x.entorno());
}
