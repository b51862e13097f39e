#pragma once
// The local fighter's technique casting belongs to the technique runtime; the fighter's parts reach
// it under this name.
#include "techniques/ControllerTechnique.hpp"
