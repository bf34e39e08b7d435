#pragma once
// The pilot's desk for the tests and benchmarks that drive the real program's window: an X server of our own (Xvfb),
// the program's windows found with xdotool, and clicks on the form's widgets placed with posicion-widget.

#include <chrono>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs a command to its end (10 s at most); its standard output. Throws std::runtime_error when it does not
// start, does not end in time or ends with a status other than 0.
QString ejecutar(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno);

// An X server of our own on a free display, with a cookie of its own; stopped when the object goes.
class PantallaVirtual {
public:
    // Throws std::runtime_error when xauth or Xvfb fails.
    PantallaVirtual();
    ~PantallaVirtual();
    PantallaVirtual(const PantallaVirtual&) = delete;
    PantallaVirtual& operator=(const PantallaVirtual&) = delete;

    // The caller's environment pointed at this display (DISPLAY, XAUTHORITY, no QT_QPA_PLATFORM).
    const QProcessEnvironment& entorno() const { return entorno_; }
    // ":<number>".
    QString pantalla() const { return pantalla_; }

private:
    QTemporaryDir carpeta_;
    QString autorizacion_, pantalla_;
    QProcess xvfb_;
    QProcessEnvironment entorno_;
};

// The visible windows titled "Trazavuelo" of the process, as xdotool's window ids (the main window, and the
// closing box when it is open); empty when there is none yet.
QStringList ventanasTrazavuelo(const PantallaVirtual& x, qint64 pid);

// The first window of the process other than `principal` (the closing box; "" for any window, such as the box of a
// start that failed), waiting for it until the deadline (polls every 10 ms); "" when it does not come.
QString esperarOtraVentana(const PantallaVirtual& x, qint64 pid, const QString& principal,
                           std::chrono::milliseconds plazo);

// Gives the window the keyboard and presses Return there (answers a message box). Throws std::runtime_error when
// xdotool fails.
void pulsarIntro(const PantallaVirtual& x, const QString& ventana);

// Clicks the centre of a widget of the program's form in the window, as it sits with that page of the stacked widget
// shown: posicion-widget lays the form out at the window's size. Throws std::runtime_error when xdotool or
// posicion-widget fails.
void pulsarWidget(const PantallaVirtual& x, const QString& ventana, const QString& posicionWidget,
                  const QString& pagina, const QString& widget);
