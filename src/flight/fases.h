#pragma once
// The phase texts, exactly as the window shows them, the reports send them and the status file stores them.

namespace fase {

inline constexpr const char* kEmbarque = "Embarque";
inline constexpr const char* kRetroceso = "Retroceso";
inline constexpr const char* kRodandoAPista = "Rodando a Pista";
inline constexpr const char* kFinRetroceso = "Fin Retroceso";
inline constexpr const char* kRodando = "Rodando";
inline constexpr const char* kEntrandoEnPista = "Entrando en pista";
inline constexpr const char* kDespegue = "Despegue";
inline constexpr const char* kSalida = "Salida";
inline constexpr const char* kAscenso = "Ascenso";
inline constexpr const char* kCrucero = "Crucero";
inline constexpr const char* kDescenso = "Descenso";
inline constexpr const char* kAproximacion = "Aproximación";
inline constexpr const char* kAterrizando = "Aterrizando";
inline constexpr const char* kAterrizado = "Aterrizado";
inline constexpr const char* kRodandoAPuerta = "Rodando a puerta";
inline constexpr const char* kDesembarque = "Desembarque";

}  // namespace fase
