#pragma once
// Widget changes that the tracking loops ask of the window; the window applies them on its own thread,
// in the order given.

#include <functional>
#include <string>
#include <vector>

struct CambioWidget {
    enum class Tipo {
        Texto,         // set the widget's text
        TextoSiLibre,  // set the text unless the pilot is editing the widget (it has the keyboard focus)
        Mostrar,       // show the widget
        Ocultar,       // hide the widget
        Pagina,        // show the page of that name
    };
    Tipo tipo;
    std::string widget;
    std::string texto;

    bool operator==(const CambioWidget& otro) const {
        return tipo == otro.tipo && widget == otro.widget && texto == otro.texto;
    }
};

using Cambios = std::vector<CambioWidget>;

// Hands changes to the window without waiting for them to be applied.
using Entregar = std::function<void(Cambios)>;
