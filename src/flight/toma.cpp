#include "flight/toma.h"

#include <mutex>
#include <random>

#include "core/instalacion.h"

namespace {

constexpr std::int64_t kTomaSinDescensoFpm = -10;
constexpr std::int64_t kLimiteVipFpm = -200;
constexpr std::int64_t kVipMasDuraFpm = -95;
constexpr int kVipOpciones = 43;  // -95, -93, ..., -11
constexpr double kFinalCortaPies = 50.0;
constexpr std::int64_t kDescensoFinalPies = 100;
// The display loop's period and what a pass may take beside it.
constexpr double kHastaLaSiguientePasadaS = 1.5;
constexpr double kSegundosPorMinuto = 60.0;

}  // namespace

bool enFinalCorta(std::int64_t aglFt, std::int64_t vsFpm) {
    if (vsFpm < 0 && aglFt < kDescensoFinalPies) return true;
    const double descenso =
        vsFpm < 0 ? static_cast<double>(vsFpm) / kSegundosPorMinuto * kHastaLaSiguientePasadaS : 0.0;
    return static_cast<double>(aglFt) + descenso < kFinalCortaPies;
}

ResultadoToma decidirToma(std::int64_t vsContacto, const std::string& userID, const std::function<int(int)>& azar) {
    ResultadoToma resultado{vsContacto >= 0 ? kTomaSinDescensoFpm : vsContacto, 0, false};
    resultado.RToma = resultado.TomaReal;
    if (esUsuarioPrivilegiado(userID)) {
        resultado.TomaVIP = true;
        if (resultado.TomaReal <= kLimiteVipFpm) resultado.RToma = kVipMasDuraFpm + 2 * azar(kVipOpciones);
    }
    return resultado;
}

int azarUniforme(int n) {
    static std::mutex cerrojo;
    static std::mt19937 generador{std::random_device{}()};
    std::lock_guard<std::mutex> guarda(cerrojo);
    return std::uniform_int_distribution<int>(0, n - 1)(generador);
}
