/*
 * Builds the main window from a Qt form file and switches between the pages of its stacked widget.
 * The constructor loads the form and checks that the named objects exist before it connects
 * buttons, sets images and chooses the first page; those later steps use the widgets without a
 * null test, so they depend on that check. The shared record is read under its lock, and widgets
 * are updated after the lock is released. Button slots mostly just change page, and the mouse
 * handlers let the pilot drag the frameless window.
 */
#include "core/ui.h"

#include <stdexcept>
#include <string>

#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QUiLoader>

#include "core/variables.h"

namespace {

// A page that mostrarPagina is to show belongs in this list, so that a form without it fails at
// startup and not when the page is first needed.
const char* const kPaginas[] = {"Inicio",  "Identificar", "NoReserva", "NoSimulador", "Cerrar",
                                "Cerrando", "Metar",      "Crucero",   "PirepManual", "Toma"};
const char* const kBotones[] = {"btn_cerrar", "btn_NoReserva", "btn_Aceptar", "btn_Cancelar", "btn_minimizar",
                                "btn_ident",  "btn_NoSimu",    "btn_apagar",  "btn_Pirep",    "btn_Inicio",
                                "btn_crucero", "btn_cambiar_crucero", "btn_metar", "btn_pirepManual",
                                "btn_PirepManual2"};
const char* const kEtiquetas[] = {
    "lbl_ORDEST", "lbl_Origen",  "lbl_Matricula", "lbl_Nombre",  "lbl_CI",       "lbl_ZFW",       "lbl_Payload",
    "lbl_Alternativo", "lbl_CiudadAlternativo", "lbl_viento", "lbl_Rumbo", "lbl_GS", "lbl_IAS", "lbl_FOB",
    "lbl_status", "lbl_distRe", "lbl_distO", "lbl_distD", "label_Porcentaje", "lbl_motor_1", "lbl_motor_2",
    "lbl_motor_3", "lbl_motor_4", "lbl_MSL", "lbl_AGL", "lbl_VS", "lbl_QNH", "lbl_MACH", "lbl_Toma_VIP", "lbl_Toma",
    "lbl_crucero", "label_Crucero", "label_identificar_MSG"};
const char* const kLineas[] = {"LE_crucero", "lineEdit_identificar_usuario", "lineEdit_identificar_pass"};
const char* const kTextos[] = {"textEdit", "textEdit_2", "textEdit_3"};

QString q(const std::string& texto) { return QString::fromStdString(texto); }

}  // namespace

Ui::Ui(const QString& formulario, QWidget* parent) : QMainWindow(parent) {
    QFile archivo(formulario);
    if (!archivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("no se puede abrir el formulario " + formulario.toStdString());
    QUiLoader cargador;
    // With this window as parent, the loaded widgets are destroyed with it, also when a later step
    // of the constructor throws.
    QWidget* raiz = cargador.load(&archivo, this);
    if (!raiz)
        throw std::runtime_error("no se puede cargar el formulario " + formulario.toStdString() + ": " +
                                 cargador.errorString().toStdString());
    setCentralWidget(raiz);
    // The form's title and size belong to its root widget, which is now a child, so both are
    // copied to the window.
    setWindowTitle(raiz->windowTitle().isEmpty() ? QStringLiteral("Trazavuelo") : raiz->windowTitle());
    resize(raiz->size());
    comprobarFormulario();
    // Must be set before elegirPagina runs, because mostrarPagina uses paginas_ directly.
    paginas_ = widget<QStackedWidget>("stackedWidget");
    // Booking texts come from the server: never let a label render them as rich text.
    for (QLabel* etiqueta : findChildren<QLabel*>()) etiqueta->setTextFormat(Qt::PlainText);

    // Without a frame there is no title bar, so closing, minimizing and moving rely on the form's
    // buttons and the mouse handlers. Changing the flags hides a window already on screen, so this
    // is done before it is shown.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowOpacity(1.0);
    conectarBotones();
    ponerImagenes();
    elegirPagina();
    connect(widget<QPushButton>("btn_metar"), &QPushButton::clicked, this, [this] { mostrarPagina("Metar"); });
}

Ui::~Ui() = default;

void Ui::comprobarFormulario() const {
    // falta always throws, so the check stops at the first missing object and the code after each
    // call can rely on the object being there.
    const auto falta = [](const QString& nombre) {
        throw std::runtime_error("el formulario no tiene el objeto " + nombre.toStdString());
    };
    auto* paginas = widget<QStackedWidget>("stackedWidget");
    if (!paginas) falta("stackedWidget");
    for (const char* nombre : kPaginas) {
        QWidget* pagina = widget<QWidget>(nombre);
        // indexOf gives -1 for a widget that exists in the form but is not a page of this stack,
        // which setCurrentWidget could not show.
        if (!pagina || paginas->indexOf(pagina) < 0) falta(nombre);
    }
    for (const char* nombre : kBotones)
        if (!widget<QPushButton>(nombre)) falta(nombre);
    for (const char* nombre : kEtiquetas)
        if (!widget<QLabel>(nombre)) falta(nombre);
    for (const char* nombre : kLineas)
        if (!widget<QLineEdit>(nombre)) falta(nombre);
    for (const char* nombre : kTextos)
        if (!widget<QTextEdit>(nombre)) falta(nombre);
}

void Ui::conectarBotones() {
    const auto conectar = [this](const char* boton, void (Ui::*ranura)()) {
        connect(widget<QPushButton>(boton), &QPushButton::clicked, this, ranura);
    };
    conectar("btn_cerrar", &Ui::boton_cerrar);
    conectar("btn_NoReserva", &Ui::boton_cerrar);
    conectar("btn_Cancelar", &Ui::boton_Cancelar);
    conectar("btn_minimizar", &Ui::boton_minimizar);
    conectar("btn_Inicio", &Ui::boton_inicio);
    conectar("btn_crucero", &Ui::boton_crucero);
    conectar("btn_pirepManual", &Ui::boton_pirepManual);
}

void Ui::ponerImagenes() {
    // A path that cannot be read gives an empty icon, not an error, so a missing image does not
    // stop the program from starting.
    const auto icono = [this](const char* boton, const QString& ruta) {
        widget<QPushButton>(boton)->setIcon(QIcon(ruta));
    };
    icono("btn_cerrar", resolver_ruta("Recursos/Close.png"));
    icono("btn_minimizar", resolver_ruta("Recursos/Minimize.png"));
    // These are found in the working directory, as the program has always done.
    icono("btn_apagar", "Recursos/cerrar.png");
    icono("btn_Inicio", "Recursos/casa.png");
    icono("btn_crucero", "Recursos/crucero.png");
    icono("btn_metar", "Recursos/nubes.png");
    icono("btn_pirepManual", "Recursos/pirep.png");
    widget<QLabel>("lbl_crucero")->setPixmap(QPixmap("Recursos/crucero.png"));
    icono("btn_cerrar", "Recursos/Close.png");
}

void Ui::elegirPagina() {
    bool identificado = false, reserva = false, simulador = false;
    {
        // The three flags are copied together so that they agree with each other, and the lock is
        // not held while widgets change.
        Cerrojo cerrojo(cerrojoEstado);
        identificado = variables.identificado;
        reserva = variables.Reserva;
        simulador = variables.Simulador;
    }
    mostrarPagina("Inicio");
    // The first condition not met decides the page: a pilot who is identified but has neither
    // booking nor simulator sees NoReserva. The labels are filled only when all three hold.
    if (!identificado) {
        mostrarPagina("Identificar");
    } else if (!reserva) {
        mostrarPagina("NoReserva");
    } else if (!simulador) {
        mostrarPagina("NoSimulador");
    } else {
        mostrarPagina("Inicio");
        rellenarInicio();
    }
}

void Ui::rellenarInicio() {
    Variables v;
    {
        Cerrojo cerrojo(cerrojoEstado);
        // One copy of the whole record makes all the labels describe the same moment. They do not
        // follow later changes unless this runs again.
        v = variables;
    }
    const auto poner = [this](const char* etiqueta, const std::string& texto) {
        widget<QLabel>(etiqueta)->setText(q(texto));
    };
    // Flight "123" from "LEMD" to "LEBL" is shown as "123 LEMD - LEBL".
    poner("lbl_ORDEST", v.nVuelo + " " + v.origen + " - " + v.destino);
    poner("lbl_Origen", v.ciudadOrigen + " - " + v.iataOrigen + " " + v.ciudadDestino + " - " + v.iataDestino);
    poner("lbl_Matricula", v.aeronave + " " + v.matricula);
    poner("lbl_Nombre", v.nombre + " " + v.apellidos);
    poner("lbl_CI", "CI: " + v.CI);
    poner("lbl_ZFW", "ZFW: " + v.ZFW);
    poner("lbl_Payload", "Payload: " + v.payload);
    poner("lbl_Alternativo", v.alternativo);
    poner("lbl_CiudadAlternativo", v.ciudadAlternativo + " - " + v.iataAlternativo);
}

// The name must be one of kPaginas. Qt widgets may only be touched from the window's thread, so
// other threads have to come through enVentana.
void Ui::mostrarPagina(const QString& nombre) { paginas_->setCurrentWidget(widget<QWidget>(nombre)); }

QString Ui::paginaActual() const { return paginas_->currentWidget()->objectName(); }

// The call is queued even from the window's own thread: f runs later, from the event loop, and has
// not run when this returns. Whatever f captures by reference must still exist then. Calls still
// pending when the window is destroyed are dropped.
void Ui::enVentana(std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); }

// This only shows the Cerrar page; the window stays open.
void Ui::boton_cerrar() { mostrarPagina("Cerrar"); }
void Ui::boton_Cancelar() { mostrarPagina("Inicio"); }
void Ui::boton_minimizar() { showMinimized(); }
void Ui::boton_inicio() { mostrarPagina("Inicio"); }
void Ui::boton_crucero() { mostrarPagina("Crucero"); }
void Ui::boton_pirepManual() { mostrarPagina("PirepManual"); }

void Ui::mousePressEvent(QMouseEvent* evento) {
    // Screen coordinates are used because the window moves under the pointer, which would shift
    // positions measured inside it.
    oldPosition = evento->globalPos();
    QMainWindow::mousePressEvent(evento);
}

void Ui::mouseMoveEvent(QMouseEvent* evento) {
    const QPoint delta = evento->globalPos() - oldPosition;
    move(x() + delta.x(), y() + delta.y());
    // Each step is measured from the previous event. With the window at (40, 40), a drag from
    // (100, 100) to (110, 105) moves it to (50, 45); without this update the next event would add
    // those 10 and 5 pixels again.
    oldPosition = evento->globalPos();
    QMainWindow::mouseMoveEvent(evento);
}
