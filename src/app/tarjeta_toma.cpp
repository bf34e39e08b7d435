#include "app/tarjeta_toma.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include "core/numeros.h"
#include "files/gpx.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcTarjeta, "trazavuelo.tarjeta", QtCriticalMsg)

// The form's dark style: the panel, its lines, its quiet text, and the colours of height, VS and the contact.
const QColor kFondo(0x11, 0x1a, 0x24);
const QColor kRejilla(0x22, 0x34, 0x4a);
const QColor kTextoSuave(0x8f, 0xa5, 0xb8);
const QColor kAltura(0x4f, 0xc3, 0xf7);
const QColor kVs(0xff, 0xc8, 0x57);
const QColor kContacto(0x7e, 0xe0, 0x81);
constexpr qreal kMargenIzquierdo = 46, kMargenDerecho = 50, kMargenSuperior = 20, kMargenInferior = 20;
constexpr qreal kPuntosLetra = 7.5;
constexpr double kAlturaMinimaPies = 50.0, kPasoAlturaPies = 10.0;
constexpr double kPasoVsFpm = 100.0, kRangoMinimoVsFpm = 200.0;
constexpr int kDivisionesTiempo = 6;

const QString kMenos = QString::fromUtf8("−");

// A round step (1, 2 or 5 times a power of ten) that splits rango into at most `divisiones` parts.
double pasoRedondo(double rango, int divisiones) {
    const double bruto = rango / divisiones;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * potencia >= bruto) return factor * potencia;
    return 10.0 * potencia;
}

QString numero(double valor) {
    const std::int64_t entero = redondearEntero(valor);
    return entero < 0 ? kMenos + QString::number(-entero) : QString::number(entero);
}

// Tenths of a second, without a trailing ".0" ("−10 s", "2.5 s").
QString segundos(double valor) {
    const double redondeado = redondearDecimales(valor, 1);
    const QString texto = QString::number(std::fabs(redondeado), 'g', 3) + " s";
    return redondeado < 0 ? kMenos + texto : texto;
}

}  // namespace

QImage dibujarGraficoToma(const Aterrizaje& a, const QSize& tamano, qreal escala) {
    QImage imagen(tamano * escala, QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(kFondo);
    if (!a.hayContacto || a.grafico.size() < 2) return imagen;

    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    QFont letra = p.font();
    letra.setPointSizeF(kPuntosLetra);
    p.setFont(letra);
    const QRectF area(kMargenIzquierdo, kMargenSuperior, tamano.width() - kMargenIzquierdo - kMargenDerecho,
                      tamano.height() - kMargenSuperior - kMargenInferior);

    const double t0 = a.grafico.front().segundo;
    const double t1 = std::max(a.grafico.back().segundo, t0 + 1.0);
    double alturaMax = kAlturaMinimaPies, vsMin = 0.0, vsMax = 0.0;
    for (const PuntoGrafico& g : a.grafico) {
        alturaMax = std::max(alturaMax, g.alturaPies);
        vsMin = std::min(vsMin, g.vsFpm);
        vsMax = std::max(vsMax, g.vsFpm);
    }
    alturaMax = std::ceil(alturaMax / kPasoAlturaPies) * kPasoAlturaPies;
    vsMin = std::floor(vsMin / kPasoVsFpm) * kPasoVsFpm;
    // Room above 0 fpm, so that a level line does not run along the top.
    vsMax = std::max(std::ceil(vsMax / kPasoVsFpm) * kPasoVsFpm + kPasoVsFpm, vsMin + kRangoMinimoVsFpm);
    const auto x = [&](double t) { return area.left() + (t - t0) / (t1 - t0) * area.width(); };
    const auto yAltura = [&](double h) {
        return area.bottom() - std::clamp(h, 0.0, alturaMax) / alturaMax * area.height();
    };
    const auto yVs = [&](double v) { return area.bottom() - (v - vsMin) / (vsMax - vsMin) * area.height(); };
    const qreal alto = p.fontMetrics().height();

    // Height lines every 10 ft, labelled on the left; VS at its ends and 0 on the right; time below.
    for (double h = 0.0; h <= alturaMax; h += kPasoAlturaPies) {
        p.setPen(QPen(kRejilla, 1.0));
        p.drawLine(QPointF(area.left(), yAltura(h)), QPointF(area.right(), yAltura(h)));
        p.setPen(kAltura);
        p.drawText(QRectF(0, yAltura(h) - alto / 2, kMargenIzquierdo - 4, alto), Qt::AlignRight | Qt::AlignVCenter,
                   numero(h) + " ft");
    }
    p.setPen(QPen(kVs.darker(180), 1.0, Qt::DashLine));
    p.drawLine(QPointF(area.left(), yVs(0.0)), QPointF(area.right(), yVs(0.0)));
    p.setPen(kVs);
    for (const double v : {vsMin, 0.0, vsMax})
        p.drawText(QRectF(area.right() + 4, yVs(v) - alto / 2, kMargenDerecho - 4, alto),
                   Qt::AlignLeft | Qt::AlignVCenter, numero(v));
    p.setPen(kTextoSuave);
    const double paso = pasoRedondo(t1 - t0, kDivisionesTiempo);
    for (double t = std::ceil(t0 / paso) * paso; t <= t1; t += paso)
        p.drawText(QRectF(x(t) - 30, area.bottom() + 2, 60, alto), Qt::AlignHCenter | Qt::AlignTop, segundos(t));

    QPainterPath altura, vs;
    altura.moveTo(x(a.grafico.front().segundo), yAltura(a.grafico.front().alturaPies));
    vs.moveTo(x(a.grafico.front().segundo), yVs(a.grafico.front().vsFpm));
    for (const PuntoGrafico& g : a.grafico) {
        altura.lineTo(x(g.segundo), yAltura(g.alturaPies));
        vs.lineTo(x(g.segundo), yVs(g.vsFpm));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kVs, 1.5));
    p.drawPath(vs);
    p.setPen(QPen(kAltura, 2.0));
    p.drawPath(altura);

    // The contact, and every later one, over the curves.
    p.setPen(QPen(kContacto, 1.5));
    p.drawLine(QPointF(x(0.0), area.top()), QPointF(x(0.0), area.bottom()));
    p.drawText(QRectF(x(0.0) + 3, area.top(), 60, alto), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("toma"));
    p.setPen(QPen(kContacto, 1.0, Qt::DashLine));
    for (const double s : a.segundosRecontacto)
        if (s <= t1) p.drawLine(QPointF(x(s), area.top()), QPointF(x(s), area.bottom()));

    p.setPen(kAltura);
    p.drawText(QRectF(area.left(), 2, area.width() / 2, alto), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Altura (ft)"));
    p.setPen(kVs);
    p.drawText(QRectF(area.left() + area.width() / 2, 2, area.width() / 2 + kMargenDerecho - 4, alto),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Velocidad vertical (fpm)"));
    return imagen;
}

void ponerGraficoToma(QLabel* etiqueta, const Aterrizaje& aterrizaje) {
    etiqueta->setPixmap(
        QPixmap::fromImage(dibujarGraficoToma(aterrizaje, etiqueta->minimumSize(), etiqueta->devicePixelRatioF())));
}

void guardarCaptura(QWidget* widget, const QString& ruta) {
    QTimer::singleShot(0, widget, [widget, ruta] {
        // The texts just set change sizes up the chain of widgets one posted event at a time: lay it all out now,
        // from the card up, so that the picture is the card as it will be seen.
        for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
            if (w->layout() != nullptr) w->layout()->activate();
        const QPixmap captura = widget->grab();
        QSaveFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly) || !captura.save(&archivo, "PNG") || !archivo.commit())
            qCWarning(lcTarjeta).noquote() << ruta << ": no se puede guardar:" << archivo.errorString();
    });
}

void guardarGpxDesdeTarjeta(QLabel* aviso) {
    const auto ruta = guardarTrazaGpx();
    aviso->setText(ruta ? QString::fromUtf8("Traza GPX guardada en la carpeta vuelos")
                        : QString::fromUtf8("No se ha podido guardar la traza GPX"));
    aviso->setToolTip(ruta ? QString::fromStdString(*ruta) : QString());
}
