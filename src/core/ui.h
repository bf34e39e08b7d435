#pragma once
// The program's one window: the form's pages, its buttons, and the hand-over of widget changes from the
// tracking loops to the window's thread.

#include <functional>

#include <QMainWindow>
#include <QPoint>
#include <QString>

#include "core/recursos.h"

class QLabel;
class QStackedWidget;

class Ui : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window from the form; throws std::runtime_error naming the form or a missing widget.
    explicit Ui(const QString& formulario = resolver_ruta("VentanaPrincipal.ui"), QWidget* parent = nullptr);
    ~Ui() override;

    // The form's widget of that name and class, or nullptr.
    template <class T>
    T* widget(const QString& nombre) const {
        return findChild<T*>(nombre);
    }
    void mostrarPagina(const QString& nombre);
    QString paginaActual() const;

    // Runs f on the window's thread without waiting for it (safe from any thread).
    void enVentana(std::function<void()> f);

public slots:
    void boton_cerrar();
    void boton_Cancelar();
    void boton_minimizar();
    void boton_inicio();
    void boton_crucero();
    void boton_pirepManual();

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;

private:
    void comprobarFormulario() const;
    void conectarBotones();
    void ponerImagenes();
    void elegirPagina();
    void rellenarInicio();

    QStackedWidget* paginas_ = nullptr;
    QPoint oldPosition;
};
