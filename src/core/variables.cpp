#include "core/variables.h"

Variables variables;
std::recursive_mutex cerrojoEstado;

void reiniciarVariables() {
    Cerrojo cerrojo(cerrojoEstado);
    variables = Variables{};
}
